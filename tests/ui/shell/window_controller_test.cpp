// The main window's sizes per phase over the recording host, its close behaviour and the
// caption actions.
#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/held_calls.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "ui/shell/orvane_window_controller.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

namespace orvane::test {
namespace {

// Runs the window controller against hosts that write down the calls they get, and compares those
// lists with the expected order. The size table checks what start does to a fresh or restored
// window; the tests after it follow closing, maximising and dragging, and clear the list after the
// setup so that it holds the calls of the step under test. The last group uses a host whose calls
// can be held at a gate: the controller is destroyed while a step waits there, and the list must
// not grow once the gate opens.
struct SizeCase {
  const char* name;
  WindowPhase phase;
  // None: no frame was restored at launch.
  std::optional<QSize> restored;
  QSize expectedSize;
  // True wherever the restored frame plays no part: when there is none, and in the language phase
  // even when there is one.
  bool expectedCentred;
};

class WindowSizesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSizesTest, SizesTheWindowForThePhase) {
  const SizeCase& c = GetParam();
  RecordingWindowHost host;
  // The controller is told only that a frame was restored, not how large it is. The size lives in
  // the host, so it has to be in place before start.
  if (c.restored)
    host.size = *c.restored;
  OrvaneWindowController controller(host);
  controller.setHasRestoredMainFrame(c.restored.has_value());

  runTask(controller.start(c.phase));

  EXPECT_EQ(host.size, c.expectedSize);
  ASSERT_FALSE(host.calls.isEmpty());
  // Only the two ends of the configure entry are compared as text, the centring and the title; the
  // resulting size is checked through host.size above.
  EXPECT_TRUE(host.calls.first().startsWith(
      QStringLiteral("configure(center=%1")
          .arg(c.expectedCentred ? QStringLiteral("true") : QStringLiteral("false"))))
      << host.calls.first().toStdString();
  EXPECT_TRUE(host.calls.first().endsWith(QStringLiteral(", Orvane)")));
  // The rest must match in full and in order: close prevention is settled before the window shows,
  // and focus comes last. Prevention is on only in the main phase, where a close must leave the
  // window alive.
  EXPECT_EQ(host.calls.mid(1),
            (QStringList{QStringLiteral("setPreventClose(%1)")
                             .arg(c.phase == WindowPhase::main ? QStringLiteral("true")
                                                               : QStringLiteral("false")),
                         QStringLiteral("show"), QStringLiteral("focus")}));
}

// Width and height are raised to the 1080x720 minimum separately: 900x600 becomes 1080x720,
// 1400x650 keeps its width and becomes 1400x720, and 1300x900 is large enough to stay. Without a
// restored frame the main window opens at 1280x880. The language chooser is 560x360 whether or not
// a frame was restored.
INSTANTIATE_TEST_SUITE_P(
    Phases, WindowSizesTest,
    ::testing::Values(SizeCase{"SmallRestoredFrameRaisedToMinimum", WindowPhase::main,
                               QSize(900, 600), QSize(1080, 720), false},
                      SizeCase{"WideRestoredFrameRaisedInHeight", WindowPhase::main,
                               QSize(1400, 650), QSize(1400, 720), false},
                      SizeCase{"LargeRestoredFrameKept", WindowPhase::main, QSize(1300, 900),
                               QSize(1300, 900), false},
                      SizeCase{"NoRestoredFrameOpensAtDefaultSize", WindowPhase::main, std::nullopt,
                               QSize(1280, 880), true},
                      SizeCase{"LanguageChooserIgnoresRestoredFrame", WindowPhase::languageChooser,
                               QSize(1300, 900), QSize(560, 360), true},
                      SizeCase{"LanguageChooser", WindowPhase::languageChooser, std::nullopt,
                               QSize(560, 360), true}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(WindowControllerTest, MinimumSizeFollowsThePhase) {
  // The chooser's minimum equals the size it opens at, while the main window's minimum lies below
  // its default of 1280x880, so a smaller restored frame can be kept down to that limit.
  EXPECT_EQ(windowPhaseSizes(WindowPhase::languageChooser, true).minimum, QSize(560, 360));
  EXPECT_EQ(windowPhaseSizes(WindowPhase::main, false).minimum, QSize(1080, 720));
}

TEST(WindowControllerTest, CloseHidesInTheMainPhaseAndClosesInTheLanguagePhase) {
  RecordingWindowHost host;
  OrvaneWindowController controller(host);
  runTask(controller.start(WindowPhase::languageChooser));
  // Drops the entries that start made, so the comparison begins with the close itself.
  host.calls.clear();
  runTask(controller.requestClose());
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("close")});

  // The same controller moves on to the main phase, so its answer to a close has to follow the
  // phase applied last, not the one it started with. The host is asked to close in both phases;
  // only here does a hide follow.
  runTask(controller.applyPhase(WindowPhase::main));
  host.calls.clear();
  runTask(controller.requestClose());
  EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("hide")}));
}

// Where no system tray leads back to the window, closing it in the main phase minimises it
// instead of hiding it; once a tray is there, closing hides again.
TEST(WindowControllerTest, CloseMinimisesWhileThereIsNoSystemTray) {
  RecordingWindowHost host;
  host.systemTray = false;
  OrvaneWindowController controller(host);
  runTask(controller.start(WindowPhase::main));
  host.calls.clear();
  // Capturing begins after start, so the single record expected below has to come from the close.
  CapturedLog log(LogLevel::info);
  runTask(controller.requestClose());
  EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("minimize")}));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().message,
            QStringLiteral("no system tray: the main window is minimised instead of hidden"));

  // The same controller now hides, which shows that the tray is looked for at each close and not
  // remembered from the first one.
  host.systemTray = true;
  host.calls.clear();
  runTask(controller.requestClose());
  EXPECT_EQ(host.calls, (QStringList{QStringLiteral("close"), QStringLiteral("hide")}));

  // The language window closes for good either way.
  host.systemTray = false;
  runTask(controller.applyPhase(WindowPhase::languageChooser));
  host.calls.clear();
  runTask(controller.requestClose());
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("close")});
}

TEST(WindowControllerTest, DragsOnlyWhileNotMaximised) {
  RecordingWindowHost host;
  OrvaneWindowController controller(host);
  runTask(controller.start(WindowPhase::main));
  runTask(controller.toggleMaximize());
  EXPECT_TRUE(controller.maximized());
  host.calls.clear();
  runTask(controller.startDragging());
  // Dragging first asks the host whether it is maximised, but the recording host makes no entry
  // for that question. An empty list therefore means that no drag began.
  EXPECT_TRUE(host.calls.isEmpty());

  runTask(controller.toggleMaximize());
  EXPECT_FALSE(controller.maximized());
  host.calls.clear();
  runTask(controller.startDragging());
  EXPECT_EQ(host.calls, QStringList{QStringLiteral("startDragging")});
}

TEST(WindowControllerTest, DisposedControllerNoLongerListens) {
  RecordingWindowHost host;
  OrvaneWindowController controller(host);
  runTask(controller.start(WindowPhase::main));
  EXPECT_NE(host.listener(), nullptr);
  // The host outlives the controller here, so dispose has to take the listener back or the host
  // would keep a pointer to an object that is about to go.
  controller.dispose();
  EXPECT_EQ(host.listener(), nullptr);
}

// A host whose calls are held (see HeldCalls).
class HeldWindowHost final : public WindowHost {
 public:
  QCoro::Task<void> configure(bool, QSize, std::optional<QSize>, QString) override {
    return pass(QStringLiteral("configure"));
  }
  QCoro::Task<void> setPreventClose(bool) override {
    return pass(QStringLiteral("setPreventClose"));
  }
  QCoro::Task<void> show() override { return pass(QStringLiteral("show")); }
  QCoro::Task<void> hide() override { return pass(QStringLiteral("hide")); }
  QCoro::Task<void> focus() override { return pass(QStringLiteral("focus")); }
  QCoro::Task<void> close() override { return pass(QStringLiteral("close")); }
  QCoro::Task<void> minimize() override { return pass(QStringLiteral("minimize")); }
  QCoro::Task<void> maximize() override { return pass(QStringLiteral("maximize")); }
  QCoro::Task<void> unmaximize() override { return pass(QStringLiteral("unmaximize")); }
  // The answer is false so that a drag which wrongly carried on after the gate would reach
  // startDragging and show up as a second entry.
  QCoro::Task<bool> isMaximized() override {
    co_await held.pass(QStringLiteral("isMaximized"));
    co_return false;
  }
  // The answer is true so that a close which wrongly carried on would reach hide and show up in
  // the list.
  QCoro::Task<bool> hasSystemTray() override {
    co_await held.pass(QStringLiteral("hasSystemTray"));
    co_return true;
  }
  QCoro::Task<void> startDragging() override { return pass(QStringLiteral("startDragging")); }
  QCoro::Task<void> startResizing(WindowResizeEdge) override {
    return pass(QStringLiteral("startResizing"));
  }
  QCoro::Task<void> popUpWindowMenu() override { return pass(QStringLiteral("popUpWindowMenu")); }
  QCoro::Task<void> setBrightness(WindowBrightness) override {
    return pass(QStringLiteral("setBrightness"));
  }

  // Calls pass straight through until a test holds the gate. A name is listed before its call
  // waits, so a held call can already be seen in held.calls.
  HeldCalls held;

 private:
  QCoro::Task<void> pass(QString name) { return held.pass(std::move(name)); }
};

// One controller step and the host call at which it first stops while the gate is held.
struct GoneCase {
  const char* name;
  std::function<QCoro::Task<void>(OrvaneWindowController&)> operation;
  QString firstCall;
};
// GoogleTest finds this overload by argument lookup and prints the row's name in failures; without
// it the struct would appear as raw bytes.
void PrintTo(const GoneCase& c, std::ostream* os) {
  *os << c.name;
}

class ControllerGoneTest : public ::testing::TestWithParam<GoneCase> {};

// A quit may destroy the controller while a step waits for the window: the rest of the steps
// are dropped, and nothing reaches the host or the controller's members afterwards.
TEST_P(ControllerGoneTest, NoStepRunsAfterTheControllerIsGone) {
  const GoneCase& c = GetParam();
  HeldWindowHost host;
  host.held.gate.hold();
  auto controller = std::make_unique<OrvaneWindowController>(host);
  // The gate is already held, so the step runs up to its first host call and is suspended there
  // when this line returns.
  QCoro::Task<void> operation = c.operation(*controller);
  ASSERT_EQ(host.held.calls, QStringList{c.firstCall});
  // The order matters: the controller goes while the step is suspended, and only then does the
  // gate open, so the step resumes with no controller behind it. The host is a local declared
  // earlier and outlives both.
  controller.reset();
  host.held.gate.release();
  runTask(std::move(operation));
  // Still the one entry from before. For the Start row, a step that carried on would have added
  // setPreventClose, show and focus after configure.
  EXPECT_EQ(host.held.calls, QStringList{c.firstCall});
}

// The same for a close the window reports: the controller goes while it asks for the tray.
TEST(WindowControllerTest, ACloseAnsweredAfterTheControllerWentTouchesNothing) {
  HeldWindowHost host;
  auto controller = std::make_unique<OrvaneWindowController>(host);
  // Start runs to its end with the gate open; the gate is held only afterwards, so that the tray
  // question is the call that waits.
  runTask(controller->start(WindowPhase::main));
  host.held.calls.clear();
  host.held.gate.hold();
  ASSERT_NE(host.listener(), nullptr);
  host.listener()->windowCloseRequested();
  ASSERT_EQ(host.held.calls, QStringList{QStringLiteral("hasSystemTray")});
  controller.reset();
  host.held.gate.release();
  // The reported close leaves no task to wait for, so the event loop gets a turn to run whatever
  // the opened gate resumed before the list is checked.
  QCoreApplication::processEvents();
  EXPECT_EQ(host.held.calls, QStringList{QStringLiteral("hasSystemTray")});
}

// The first call tells where each step can be interrupted: start and applyPhase at configure,
// openMainWindow at show, and the last two at isMaximized, which they ask before they act.
INSTANTIATE_TEST_SUITE_P(
    Steps, ControllerGoneTest,
    ::testing::Values(
        GoneCase{"Start", [](OrvaneWindowController& c) { return c.start(WindowPhase::main); },
                 QStringLiteral("configure")},
        GoneCase{"ApplyPhase",
                 [](OrvaneWindowController& c) { return c.applyPhase(WindowPhase::main); },
                 QStringLiteral("configure")},
        GoneCase{"OpenMainWindow", [](OrvaneWindowController& c) { return c.openMainWindow(); },
                 QStringLiteral("show")},
        GoneCase{"StartDragging", [](OrvaneWindowController& c) { return c.startDragging(); },
                 QStringLiteral("isMaximized")},
        GoneCase{"ToggleMaximize", [](OrvaneWindowController& c) { return c.toggleMaximize(); },
                 QStringLiteral("isMaximized")}),
    [](const ::testing::TestParamInfo<GoneCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
