#pragma once

#include <QByteArray>
#include <QProcess>
#include <QSize>
#include <QString>
#include <memory>

namespace orvane::testing {

// An X server of the test's own: Xvfb with a fixed screen (1440x900x24 unless asked) on a free
// display number, and a window manager when asked. Tests that press keys, need a fixed screen or a
// window manager start one of these instead of using $DISPLAY, so they never touch a
// developer's display. Stopped when the guard goes.
class PrivateXServer {
 public:
  struct Options {
    bool windowManager = false;
    // The screen's size in pixels (24-bit colour).
    QSize screen{1440, 900};
  };

  PrivateXServer() : PrivateXServer(Options()) {}
  explicit PrivateXServer(Options options);
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  bool running() const { return !display_.isEmpty(); }
  // Why it is not running.
  const QString& failure() const { return failure_; }
  // ":<n>"
  const QByteArray& display() const { return display_; }

 private:
  std::unique_ptr<QProcess> server_;
  std::unique_ptr<QProcess> windowManager_;
  QByteArray display_;
  QString failure_;
};

}  // namespace orvane::testing
