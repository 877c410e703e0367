// The application's window host over the engine's window-control plug-in and a real widget:
// sizes, the prevented close reported as an event, and the maximised state.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

#include "engine/plugins/window_control/window_control_plugin.h"
#include "engine/plugins/window_control/window_placement.h"
#include "engine/src/engine.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "tests/support/wait_until.h"
#include "ui/shell/window_manager_host.h"

namespace orvane::test {
namespace {

// Keeps the window events as words in the order they arrive, so a test can compare the whole
// sequence at once.
class RecordingListener final : public WindowListener {
 public:
  void windowMaximized() override { events.append(QStringLiteral("maximized")); }
  void windowUnmaximized() override { events.append(QStringLiteral("unmaximized")); }
  void windowCloseRequested() override { events.append(QStringLiteral("close")); }

  QStringList events;
};

class WindowControlTest : public ::testing::Test {
 protected:
  WindowControlTest() {
    // Registered before the host is created, so the plug-in is in place for the host's first call.
    // That is why host is a pointer filled here and not a plain member.
    engine::WindowControlPlugin::registerWith(engine, window);
    host = std::make_unique<WindowManagerHost>(engine.applicationMessenger());
    host->addListener(&listener);
  }
  // listener is declared after host and so is destroyed before it; removing it here leaves the
  // host no pointer to a destroyed object.
  ~WindowControlTest() override { host->removeListener(&listener); }

  // Declared before engine, so the engine and its plug-ins are destroyed while the window still
  // exists.
  QWidget window;
  engine::Engine engine;
  std::unique_ptr<WindowManagerHost> host;
  RecordingListener listener;
};

// One call of configure. Without a size the window keeps the one it had in before, raised to the
// minimum where it is smaller. after is the result on a screen with enough room.
struct SizeRow {
  const char* name;
  QSize before;
  QSize minimum;
  std::optional<QSize> size;
  QSize after;
};

// WindowControlTest is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WindowControlSizeTest : public WindowControlTest,
                              public ::testing::WithParamInterface<SizeRow> {};

// The sizes of the table, each fitted to the screen the window is on (the test platform's).
TEST_P(WindowControlSizeTest, ConfiguresTheWindow) {
  const SizeRow& row = GetParam();
  // Gives the rows without a size a known one to keep. Width and height are raised separately:
  // 1400 by 650 with a minimum of 1080 by 720 becomes 1400 by 720.
  window.resize(row.before);
  runTask(host->configure(true, row.minimum, row.size, QStringLiteral("Orvane")));
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // The expected size comes from the same fitting function, because the screen differs between
  // platforms; WindowFitTest checks that function against fixed numbers. The margins are empty
  // since the window has not been shown and has no frame.
  const engine::FittedWindowSize fitted =
      engine::fittedToArea(row.after, row.minimum, QMargins(), area);
  EXPECT_EQ(window.size(), fitted.size);
  EXPECT_EQ(window.minimumSize(), fitted.minimum);
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane"));
  // Configuring must not show the window; that is left to show().
  EXPECT_FALSE(window.isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, WindowControlSizeTest,
    ::testing::Values(
        SizeRow{"languagePhase", {800, 600}, {560, 360}, QSize(560, 360), {560, 360}},
        SizeRow{"mainDefault", {560, 360}, {1080, 720}, QSize(1280, 880), {1280, 880}},
        SizeRow{"keptAndLifted", {900, 600}, {1080, 720}, std::nullopt, {1080, 720}},
        SizeRow{"keptWidthLiftedHeight", {1400, 650}, {1080, 720}, std::nullopt, {1400, 720}},
        SizeRow{"keptAsIs", {1300, 900}, {1080, 720}, std::nullopt, {1300, 900}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlacementRow {
  const char* name;
  QSize client;
  QMargins frame;
  QRect available;
  // The top-left corner of the client area, not of the frame around it.
  QPoint clientAt;
};

class WindowPlacementTest : public ::testing::TestWithParam<PlacementRow> {};

TEST_P(WindowPlacementTest, CentresTheFrameAndKeepsItsTitleBarOnTheScreen) {
  const PlacementRow& row = GetParam();
  // The frame is centred, then its left and top margins are added. For framedLanguagePage the
  // frame is 562 by 385, so it starts at (1440 - 562) / 2 = 439 and (900 - 385) / 2 = 257, rounded
  // down, which puts the client area at 440, 277. A side that does not fit starts at the edge of
  // the area instead: widerThanTheScreen gives 100 + 1 = 101.
  EXPECT_EQ(engine::centredClientPosition(row.client, row.frame, row.available), row.clientAt);
}

// openbox frames a window with a 20-pixel title bar, a border of 1 and a 5-pixel handle below.
INSTANTIATE_TEST_SUITE_P(
    Placements, WindowPlacementTest,
    ::testing::Values(
        PlacementRow{"notYetFramed", {1280, 880}, {}, {0, 0, 1440, 900}, {80, 10}},
        // 905 high on a 900-high screen: the title bar stays on it, the client area ends at 900.
        PlacementRow{
            "framedTallerThanTheScreen", {1280, 880}, {1, 20, 1, 5}, {0, 0, 1440, 900}, {80, 20}},
        PlacementRow{
            "framedLanguagePage", {560, 360}, {1, 20, 1, 5}, {0, 0, 1440, 900}, {440, 277}},
        PlacementRow{"belowAPanel", {1280, 880}, {1, 20, 1, 5}, {0, 30, 1440, 870}, {80, 50}},
        PlacementRow{
            "widerThanTheScreen", {1280, 720}, {1, 20, 1, 5}, {100, 0, 1024, 768}, {101, 31}},
        PlacementRow{
            "secondScreen", {1280, 880}, {1, 20, 1, 5}, {1440, 0, 1920, 1080}, {1760, 107}},
        // A frame wider on one side than the other: the client area sits off the frame's middle.
        PlacementRow{"lopsidedFrame", {600, 400}, {10, 30, 2, 0}, {0, 0, 1000, 800}, {204, 215}}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike PlacementRow, client has a position too, since the window is already somewhere and should
// move as little as possible.
struct KeptRow {
  const char* name;
  QRect client;
  QMargins frame;
  QRect available;
  QPoint clientAt;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of its raw bytes.
void PrintTo(const KeptRow& row, std::ostream* out) {
  *out << row.name;
}

class WindowKeptOnScreenTest : public ::testing::TestWithParam<KeptRow> {};

TEST_P(WindowKeptOnScreenTest, MovesTheFrameWhollyIntoTheAreaByAsLittleAsItTakes) {
  const KeptRow& row = GetParam();
  // Each axis is moved separately, and by the frame, not the client area. In fromABiggerScreen the
  // frame is 1082 by 745, so its left edge goes to 1366 - 1082 = 284 and its top to 768 - 745 =
  // 23, which gives a client position of 285, 43. In secondScreen only x changes, because the
  // frame already fits vertically. With an empty area the position stays as it was.
  EXPECT_EQ(engine::keptClientPosition(row.client, row.frame, row.available), row.clientAt);
}

// openbox's frame: a 20-pixel title bar, a border of 1 and a 5-pixel handle below.
INSTANTIATE_TEST_SUITE_P(
    Kept, WindowKeptOnScreenTest,
    ::testing::Values(
        KeptRow{"alreadyWhole", {200, 30, 1080, 720}, {1, 20, 1, 5}, {0, 0, 1366, 768}, {200, 30}},
        // Where a larger screen left it: the right edge and the bottom come back onto the screen.
        KeptRow{"fromABiggerScreen",
                {400, 200, 1080, 720},
                {1, 20, 1, 5},
                {0, 0, 1366, 768},
                {285, 43}},
        // Larger than the area: against its top-left corner, title bar and buttons on it.
        KeptRow{
            "largerThanTheArea", {100, 100, 1500, 900}, {1, 20, 1, 5}, {0, 0, 1366, 768}, {1, 20}},
        KeptRow{"titleBarAboveTheScreen",
                {-50, -10, 800, 600},
                {1, 20, 1, 5},
                {0, 0, 1366, 768},
                {1, 20}},
        KeptRow{"underAPanel", {100, 10, 800, 600}, {1, 20, 1, 5}, {0, 32, 1366, 736}, {100, 52}},
        KeptRow{"secondScreen",
                {1300, 100, 800, 600},
                {1, 20, 1, 5},
                {1366, 0, 1920, 1080},
                {1367, 100}},
        KeptRow{"notYetFramed", {400, 200, 1080, 720}, {}, {0, 0, 1366, 768}, {286, 48}},
        KeptRow{"noScreen", {400, 200, 1080, 720}, {1, 20, 1, 5}, {}, {400, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitRow {
  const char* name;
  QSize wanted;
  QSize minimum;
  QMargins frame;
  QRect available;
  // Holds a size and a minimum, because a screen too small for the minimum lowers both. A minimum
  // left larger than the size would push the window off the screen again.
  engine::FittedWindowSize fitted;
};

}  // namespace
}  // namespace orvane::test

namespace orvane::engine {
// Has to be in the namespace of FittedWindowSize for GoogleTest to find it, so the test namespace
// is closed before it and opened again after it.
void PrintTo(const FittedWindowSize& fitted, std::ostream* out) {
  *out << fitted.size.width() << "x" << fitted.size.height() << " (minimum "
       << fitted.minimum.width() << "x" << fitted.minimum.height() << ")";
}
}  // namespace orvane::engine

namespace orvane::test {
namespace {

class WindowFitTest : public ::testing::TestWithParam<FitRow> {};

TEST_P(WindowFitTest, NeverLargerThanTheScreenNorSmallerThanTheMinimumWhereThatFits) {
  const FitRow& row = GetParam();
  // The room for the client area is the available area less the frame. On laptopScreen that is
  // 1366 - 2 = 1364 by 768 - 25 = 743, so the height drops from 880 to 743 and the minimum of 720
  // stays. In belowTheMinimum the room is 1022 by 575, smaller than the minimum both ways, so size
  // and minimum both become that. An empty area means no limit, and both come back unchanged.
  EXPECT_EQ(engine::fittedToArea(row.wanted, row.minimum, row.frame, row.available), row.fitted);
}

// openbox's frame: a 20-pixel title bar, a border of 1 and a 5-pixel handle below.
INSTANTIATE_TEST_SUITE_P(
    Fits, WindowFitTest,
    ::testing::Values(
        FitRow{"fitsAsAsked",
               {1280, 880},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 0, 1920, 1080},
               {{1280, 880}, {1080, 720}}},
        FitRow{"laptopScreen",
               {1280, 880},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 0, 1366, 768},
               {{1280, 743}, {1080, 720}}},
        // A panel leaves less than the minimum: the minimum gives way, the window stays whole.
        FitRow{"underAPanel",
               {1280, 880},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 27, 1366, 741},
               {{1280, 716}, {1080, 716}}},
        FitRow{"notYetFramed",
               {1280, 880},
               {1080, 720},
               {},
               {0, 0, 1366, 768},
               {{1280, 768}, {1080, 720}}},
        FitRow{"oneSideTooLarge",
               {1280, 880},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 0, 1440, 900},
               {{1280, 875}, {1080, 720}}},
        FitRow{"belowTheMinimum",
               {1280, 880},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 0, 1024, 600},
               {{1022, 575}, {1022, 575}}},
        FitRow{"restoredLargerThanTheScreen",
               {1800, 1000},
               {1080, 720},
               {1, 20, 1, 5},
               {0, 0, 1366, 768},
               {{1364, 743}, {1080, 720}}},
        FitRow{"languagePage",
               {560, 360},
               {560, 360},
               {1, 20, 1, 5},
               {0, 0, 1366, 768},
               {{560, 360}, {560, 360}}},
        FitRow{"noScreen", {1280, 880}, {1080, 720}, {}, QRect(), {{1280, 880}, {1080, 720}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct ExtentsRow {
  const char* name;
  // Wider than the int sides of QMargins, so beyondASide can hold a value that would not fit and
  // must be refused, not cut off.
  std::vector<long> extents;
  // None: not announced.
  std::optional<QMargins> margins;
};

class FrameExtentsTest : public ::testing::TestWithParam<ExtentsRow> {};

TEST_P(FrameExtentsTest, ReadsTheAnnouncedFrame) {
  const ExtentsRow& row = GetParam();
  // Exactly four values are accepted, none of them negative. The order changes on the way: 2, 3,
  // 30, 7 becomes QMargins(2, 30, 3, 7), and since these four all differ, a mix-up of two sides
  // would show. Four zeros are a valid frame of no width, which is not the same as nullopt.
  EXPECT_EQ(engine::frameMarginsFromExtents(row.extents), row.margins);
}

// The property lists left, right, top, bottom; margins read left, top, right, bottom.
INSTANTIATE_TEST_SUITE_P(
    Extents, FrameExtentsTest,
    ::testing::Values(ExtentsRow{"openbox", {1, 1, 20, 5}, QMargins(1, 20, 1, 5)},
                      ExtentsRow{"eachSideItsOwn", {2, 3, 30, 7}, QMargins(2, 30, 3, 7)},
                      ExtentsRow{"undecorated", {0, 0, 0, 0}, QMargins()},
                      ExtentsRow{"notAnnounced", {}, std::nullopt},
                      ExtentsRow{"tooFew", {1, 1, 20}, std::nullopt},
                      ExtentsRow{"tooMany", {1, 1, 20, 5, 9}, std::nullopt},
                      ExtentsRow{"negative", {1, -1, 20, 5}, std::nullopt},
                      ExtentsRow{"beyondASide", {1, 1, 1L << 40, 5}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowControlTest, PreventedCloseIsReportedAndTheWindowStays) {
  runTask(host->show());
  ASSERT_TRUE(window.isVisible());
  runTask(host->setPreventClose(true));
  runTask(host->close());
  // The close request comes through the listener and not as the result of close(), so it needs its
  // own wait.
  runTask(waitUntil([this] { return !listener.events.isEmpty(); }));
  EXPECT_EQ(listener.events, QStringList{QStringLiteral("close")});
  EXPECT_TRUE(window.isVisible());

  // Hiding is not a close, so it works although closing is still prevented.
  runTask(host->hide());
  EXPECT_FALSE(window.isVisible());
}

TEST_F(WindowControlTest, AllowedCloseClosesWithoutAnEvent) {
  runTask(host->show());
  runTask(host->setPreventClose(false));
  runTask(host->close());
  // Checked without waiting: the window must be gone by the time close() has finished.
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(listener.events.isEmpty());
}

TEST_F(WindowControlTest, ReportsTheMaximisedState) {
  runTask(host->show());
  runTask(host->maximize());
  // The state can be asked for as soon as maximize() has finished, without waiting for the event.
  EXPECT_TRUE(runTask(host->isMaximized()));
  runTask(host->unmaximize());
  EXPECT_FALSE(runTask(host->isMaximized()));
  // Waits for at least two events, so a surplus one ends the wait too and then fails the
  // comparison instead of timing out.
  runTask(waitUntil([this] { return listener.events.size() >= 2; }));
  EXPECT_EQ(listener.events,
            (QStringList{QStringLiteral("maximized"), QStringLiteral("unmaximized")}));
}

}  // namespace
}  // namespace orvane::test
