#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <initializer_list>
#include <memory>

namespace orvane {

// Turns the given signals into a call on the main thread: the signal handler only writes a
// byte to a socket pair; the main thread reads it through a QSocketNotifier and calls
// `onSignal` with the signal's number, so no Qt code runs inside the handler. One per process.
class SignalQuitter : public QObject {
  Q_OBJECT

 public:
  SignalQuitter(std::initializer_list<int> signalNumbers, std::function<void(int)> onSignal,
                QObject* parent = nullptr);
  ~SignalQuitter() override;

  // False when the socket pair or a handler could not be set up (the signals keep their
  // default action then).
  bool isActive() const { return notifier_ != nullptr; }

 private:
  void onSignalByte();

  std::function<void(int)> onSignal_;
  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvane
