#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

typedef struct _XDisplay Display;

namespace orvane::platform {

// The whole keyboard, held for a chord capture on a connection served by a thread of its own.
// The main thread beats while it wants the keyboard; when it has not beaten for kStall (the
// application is busy or stuck), the thread lets the keyboard go, so the session never waits on
// this application for its keyboard. When the main thread beats again, the thread takes the
// keyboard back for the capture that is still running.
class X11KeyboardGrabKeeper final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kBeat{100};
  static constexpr std::chrono::milliseconds kStall{1000};

  // None when the display cannot be opened. An empty name means $DISPLAY.
  static std::unique_ptr<X11KeyboardGrabKeeper> open(const QByteArray& displayName);
  ~X11KeyboardGrabKeeper() override;
  X11KeyboardGrabKeeper(const X11KeyboardGrabKeeper&) = delete;
  X11KeyboardGrabKeeper& operator=(const X11KeyboardGrabKeeper&) = delete;

  // Takes the keyboard; false when another client holds it. Answers once the server did.
  bool grab();
  // Gives the keyboard back; returns once the server has it back.
  void release();

 private:
  explicit X11KeyboardGrabKeeper(Display* display);

  using Clock = std::chrono::steady_clock;

  void run();
  // The thread's step: acts on the wish, the beat and the answers owed. Called with the lock.
  void serve();
  bool grabNow();
  void ungrabNow();
  void wake();
  void beat();

  Display* display_;  // used by the thread only, after construction
  int wakeFd_ = -1;
  QTimer beatTimer_;
  std::atomic<Clock::rep> lastBeat_{0};

  std::mutex mutex_;
  std::condition_variable answered_;
  bool wanted_ = false;
  bool grabbed_ = false;
  bool stopping_ = false;
  bool lost_ = false;
  std::atomic<bool> connectionLost_{false};  // set by Xlib's I/O error exit handler
  // A request of the main thread and its answer.
  std::uint64_t requests_ = 0;
  std::uint64_t answers_ = 0;
  bool lastAnswer_ = false;
  std::thread thread_;
};

}  // namespace orvane::platform
