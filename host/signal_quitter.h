#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <initializer_list>
#include <memory>

namespace orvane {

// Turns the given signals into a call on the main thread: the signal handler only writes a
// byte to a socket pair; the main thread reads it through a QSocketNotifier and calls the
// receiver with the signal's number, so no Qt code runs inside the handler. One per process.
//
// The handlers are installed by the constructor, which needs no application object: built
// first thing in main, a signal that arrives while the program is still starting waits in the
// socket pair until `deliverTo` names the receiver, instead of ending the process.
class SignalQuitter : public QObject {
  Q_OBJECT

 public:
  explicit SignalQuitter(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
  ~SignalQuitter() override;

  // Starts handing signals (the ones already caught first) to `onSignal`; needs the
  // application object.
  void deliverTo(std::function<void(int)> onSignal);

  // False when the socket pair or a handler could not be set up (the signals keep their
  // default action then).
  bool isActive() const { return active_; }

 private:
  void onSignalByte();

  std::function<void(int)> onSignal_;
  int fds_[2] = {-1, -1};
  bool active_ = false;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvane
