#pragma once

#include <QProcess>
#include <QString>
#include <memory>

namespace orvane::testing {

// A system tray host (trayer) on the X display of $DISPLAY, ready once it owns the tray
// selection, so that tray icons have somewhere to go. Stopped when the guard goes.
class PrivateTrayHost {
 public:
  PrivateTrayHost();
  ~PrivateTrayHost();
  PrivateTrayHost(const PrivateTrayHost&) = delete;
  PrivateTrayHost& operator=(const PrivateTrayHost&) = delete;

  bool running() const { return failure_.isEmpty(); }
  // Why it is not running.
  const QString& failure() const { return failure_; }

 private:
  std::unique_ptr<QProcess> trayer_;
  QString failure_;
};

}  // namespace orvane::testing
