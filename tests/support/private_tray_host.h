#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <memory>

namespace orvane::testing {

// A system tray host (trayer: a light panel at the top right, as wide as its icons) on the X
// display of $DISPLAY or the one given (":<n>"), ready once it owns the tray selection, so that
// tray icons have somewhere to go. Stopped when the guard goes.
class PrivateTrayHost {
 public:
  struct Options {
    // ":<n>"; empty: $DISPLAY.
    QByteArray display;
    // A panel across the whole top edge, which the window manager keeps free of windows (it
    // takes the edge off the work area).
    bool wholeEdge = false;
  };

  PrivateTrayHost() : PrivateTrayHost(Options()) {}
  explicit PrivateTrayHost(Options options);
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
