// The window-control plug-in's centring on a private X server with openbox, as the window
// manager frames the window and as the window grows while shown: the frame ends up centred on
// the screen, the client area whole on it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <optional>
#include <vector>

#include "engine/plugins/window_control/window_control_plugin.h"
#include "engine/plugins/window_control/window_placement.h"
#include "engine/src/engine.h"
#include "tests/support/private_x_session.h"
#include "tests/support/program_windows.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "ui/shell/window_manager_host.h"

// Xlib last: its macros (None, Bool) would clash with names in Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace orvane::test {
namespace {

constexpr QSize kLanguagePage(560, 360);
constexpr QSize kMainWindow(1280, 880);

// The window as the X server has it, through a connection of the test's own.
struct Placement {
  QRect client;
  // The window manager's frame: the top-level window that holds the client.
  QRect frame;
  bool frameAnnounced = false;
  // The frame's top edge as the window manager announces it.
  long announcedTop = 0;
};

std::optional<Placement> placementOf(Display* display, Window client) {
  XSync(display, False);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window topLevel = client;
  for (Window current = client;;) {
    if (XQueryTree(display, current, &root, &parent, &children, &count) == 0)
      return std::nullopt;
    if (children != nullptr)
      XFree(children);
    if (parent == root)
      break;
    topLevel = current = parent;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, client, &attributes) == 0)
    return std::nullopt;
  int x = 0;
  int y = 0;
  Window child = 0;
  XTranslateCoordinates(display, client, root, 0, 0, &x, &y, &child);
  Placement placement{QRect(x, y, attributes.width, attributes.height), {}, false};
  Window frameRoot = 0;
  int frameX = 0;
  int frameY = 0;
  unsigned int width = 0;
  unsigned int height = 0;
  unsigned int border = 0;
  unsigned int depth = 0;
  if (XGetGeometry(display, topLevel, &frameRoot, &frameX, &frameY, &width, &height, &border,
                   &depth) == 0)
    return std::nullopt;
  placement.frame = QRect(frameX, frameY, static_cast<int>(width + 2 * border),
                          static_cast<int>(height + 2 * border));
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  placement.frameAnnounced = extents != 0 &&
                             XGetWindowProperty(display, client, extents, 0, 4, False, XA_CARDINAL,
                                                &type, &format, &items, &after, &data) == Success &&
                             items == 4 && topLevel != client;
  if (placement.frameAnnounced)
    placement.announcedTop = reinterpret_cast<const long*>(data)[2];
  if (data != nullptr)
    XFree(data);
  return placement;
}

// The frame lies centred in `screen`, or against its top-left edges where it is larger, and the
// client area lies whole on the screen.
bool centredOn(const Placement& placement, QRect screen) {
  const QRect& frame = placement.frame;
  const int x = std::max(screen.left(), screen.left() + (screen.width() - frame.width()) / 2);
  const int y = std::max(screen.top(), screen.top() + (screen.height() - frame.height()) / 2);
  return placement.frameAnnounced && frame.topLeft() == QPoint(x, y) &&
         screen.contains(placement.client);
}

// Asks the window manager to draw no decorations around `client` (the Motif hints that
// toolkits set), behind Qt's back.
void dropDecorations(Display* display, Window client) {
  const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // flags (decorations given), functions, decorations (none), input mode, status.
  const long values[5] = {2, 0, 0, 0, 0};
  XChangeProperty(display, client, hints, hints, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), 5);
  XSync(display, False);
}

struct FramingRow {
  const char* name;
  // The sizes the window is configured to, each centred; it is shown after the first.
  std::vector<QSize> sizes;
  // Once shown and centred, the window manager takes the decorations away: the frame Qt saw
  // last is no longer the frame.
  bool decorationsDropped = false;
};

class WindowFramingTest : public ::testing::TestWithParam<FramingRow> {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    display = XOpenDisplay(orvane::testing::privateXSession().display.constData());
    ASSERT_NE(display, nullptr);
    engine::WindowControlPlugin::registerWith(engine, window);
    host = std::make_unique<WindowManagerHost>(engine.applicationMessenger());
  }

  void TearDown() override {
    if (display != nullptr)
      XCloseDisplay(display);
  }

  // Waits until the window, asked for `size` (also its minimum), lies centred at that size fitted
  // to the screen less its frame; answers where it was last seen.
  std::optional<Placement> waitCentred(QSize size) {
    std::optional<Placement> placement;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    orvane::testing::pollUntil([&] {
      placement = placementOf(display, static_cast<Window>(window.winId()));
      if (!placement || !placement->frameAnnounced)
        return false;
      const QMargins frame(placement->client.left() - placement->frame.left(),
                           placement->client.top() - placement->frame.top(),
                           placement->frame.right() - placement->client.right(),
                           placement->frame.bottom() - placement->client.bottom());
      const QSize fitted = engine::fittedToArea(size, size, frame, screen).size;
      return placement->client.size() == fitted && centredOn(*placement, screen);
    });
    return placement;
  }

  QWidget window;
  engine::Engine engine;
  std::unique_ptr<WindowManagerHost> host;
  Display* display = nullptr;
};

TEST_P(WindowFramingTest, CentresTheFrameWithTheClientAreaOnTheScreen) {
  const FramingRow& row = GetParam();
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (std::size_t i = 0; i < row.sizes.size(); ++i) {
    const QSize size = row.sizes[i];
    runTask(host->configure(true, size, size, QStringLiteral("Orvane")));
    if (i == 0) {
      runTask(host->show());
      if (row.decorationsDropped) {
        std::optional<Placement> decorated = waitCentred(size);
        ASSERT_TRUE(decorated && decorated->frameAnnounced);
        dropDecorations(display, static_cast<Window>(window.winId()));
        ASSERT_TRUE(orvane::testing::pollUntil([&] {
          const std::optional<Placement> now =
              placementOf(display, static_cast<Window>(window.winId()));
          return now && now->frameAnnounced && now->announcedTop != decorated->announcedTop;
        })) << "the window manager kept the decorations";
        // Nothing centres the window again before it is next configured.
        continue;
      }
    }
    const std::optional<Placement> placement = waitCentred(size);
    ASSERT_TRUE(placement) << "the window is gone";
    EXPECT_TRUE(screen.contains(placement->frame))
        << "frame " << ::testing::PrintToString(placement->frame) << " on "
        << ::testing::PrintToString(screen);
    EXPECT_TRUE(centredOn(*placement, screen))
        << "size " << size.width() << "x" << size.height() << ": client "
        << ::testing::PrintToString(placement->client) << ", frame "
        << ::testing::PrintToString(placement->frame) << " on " << ::testing::PrintToString(screen)
        << (placement->frameAnnounced ? "" : ", no frame announced");
  }
}

// On a 1440x900 screen the main window's frame (openbox adds 25 rows) would be taller than the
// screen: the window is made lower, so that frame and client area lie whole on the screen.
INSTANTIATE_TEST_SUITE_P(
    Framings, WindowFramingTest,
    ::testing::Values(FramingRow{"shownAtItsSize", {kLanguagePage}},
                      FramingRow{"mainShownAtItsSize", {kMainWindow}},
                      FramingRow{"grownWhileShown", {kLanguagePage, kMainWindow}},
                      FramingRow{"shrunkWhileShown", {kMainWindow, kLanguagePage}},
                      FramingRow{"grownAfterTheFrameChanged", {kLanguagePage, kMainWindow}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
