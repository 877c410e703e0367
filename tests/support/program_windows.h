#pragma once

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct _XDisplay;

namespace orvane::testing {

// Hang guard of the waits on another process and its windows: not a timing assertion.
constexpr int kProgramGuardMs = 60000;

// Runs this process's events and polls `condition` until it holds; false when the guard ran out.
bool pollUntil(const std::function<bool()>& condition, int guardMs = kProgramGuardMs);

// A window of another process as the X server has it.
struct ProgramWindow {
  unsigned long id = 0;
  // The client area's top-left corner on the screen.
  QPoint position;
  QSize size;
  bool viewable = false;
  // The frame the window manager announces around the client area; none before it framed it.
  std::optional<QMargins> frame;
};

// Looks at the windows of other processes (the program under test) through a connection of
// its own to $DISPLAY. Client windows are found below a window manager's frames too.
class ProgramWindows {
 public:
  ProgramWindows();
  // On the X server `display` (":<n>") instead of $DISPLAY.
  explicit ProgramWindows(const QByteArray& display);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  bool open() const { return display_ != nullptr; }

  // The window named `title` (its WM_NAME or _NET_WM_NAME) that belongs to process `pid`.
  std::optional<ProgramWindow> find(qint64 pid, const QString& title = QStringLiteral("Orvane"));
  // That window of `program` once it is viewable at `size`; none when the program ended first or
  // the guard ran out.
  std::optional<ProgramWindow> waitForWindow(const QProcess& program, QSize size,
                                             const QString& title = QStringLiteral("Orvane"));
  // How many windows of `pid` are viewable (popups included).
  int viewableCount(qint64 pid);
  // The tray icon of `pid` as the tray host (trayer) embedded it.
  std::optional<ProgramWindow> trayIcon(qint64 pid);
  // A viewable popup of `pid` named `title` in its _NET_WM_NAME (a window the window manager does
  // not manage, such as an open menu; tool tips do not count).
  std::optional<ProgramWindow> popup(qint64 pid, const QString& title = QStringLiteral("Orvane"));
  // Every such popup of `pid` (a menu and its open submenus), in stacking order.
  std::vector<ProgramWindow> popups(qint64 pid, const QString& title = QStringLiteral("Orvane"));
  // What the window manager's close button sends.
  void requestClose(unsigned long window);
  // One pixel of a window as the server holds it, as 0xRRGGBB; none when it gives none.
  std::optional<std::uint32_t> pixel(unsigned long window, QPoint at);
  // The window's pixels as the server holds them, row by row as 0xRRGGBB; empty when it gives
  // none.
  struct Pixels {
    QSize size;
    std::vector<std::uint32_t> rgb;
  };
  Pixels grab(unsigned long window);
  // The root window's size: the screen.
  QSize screenSize();
  // The window manager's work area (_NET_WORKAREA of the first desktop): the screen less its
  // panels; none before the window manager announced one.
  std::optional<QRect> workArea();
  // The window the window manager made active (_NET_ACTIVE_WINDOW); 0 for none.
  unsigned long activeWindow();
  // The managed window stacked above all others (the last of _NET_CLIENT_LIST_STACKING); 0 for
  // none.
  unsigned long topWindow();
  // The window's ICCCM state (WM_STATE): 0 withdrawn, 1 normal, 3 iconic; none while it has none.
  std::optional<long> wmState(unsigned long window);
  // The X server's time now, as the time stamp of a property change of the test's own.
  unsigned long serverTime();

 private:
  _XDisplay* display_ = nullptr;
};

}  // namespace orvane::testing
