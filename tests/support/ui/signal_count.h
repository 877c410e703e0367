/*
 * Connects a counting lambda to a signal for the lifetime of the object. The lambda holds `this`,
 * so the destructor must disconnect it and copying is ruled out.
 */
#pragma once

#include <QMetaObject>
#include <QObject>

namespace orvane::test {

// Counts the emissions of one signal while it lives.
class SignalCount {
 public:
  template <typename Sender, typename Signal>
  SignalCount(const Sender* sender, Signal signal) {
    connection_ = QObject::connect(sender, signal, [this] { ++count_; });
  }
  ~SignalCount() { QObject::disconnect(connection_); }
  SignalCount(const SignalCount&) = delete;
  SignalCount& operator=(const SignalCount&) = delete;

  int count() const { return count_; }

 private:
  QMetaObject::Connection connection_;
  int count_ = 0;
};

}  // namespace orvane::test
