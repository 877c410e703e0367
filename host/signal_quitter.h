#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <initializer_list>
#include <memory>

namespace orvane {

// Turns the given signals into a clean quit of the event loop with exit status 0. The signal
// handler only writes a byte to a socket pair; the main thread reads it through a
// QSocketNotifier and quits there, so no Qt code runs inside the handler. One per process.
class SignalQuitter : public QObject {
  Q_OBJECT

 public:
  explicit SignalQuitter(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
  ~SignalQuitter() override;

  // False when the socket pair or a handler could not be set up (the signals keep their
  // default action then).
  bool isActive() const { return notifier_ != nullptr; }

 private:
  void onSignalByte();

  int fds_[2] = {-1, -1};
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace orvane
