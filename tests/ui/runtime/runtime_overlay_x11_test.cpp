// The overlay as the running program wires it: the port the runtime builds, styled by the
// runtime's capsule, over the real plug-in and the real native panel on an X server of the
// test's own. A click on a capsule control reaches the coordinator's overlay controller.
#include <gtest/gtest.h>

#include <QProcess>
#include <memory>

#include "core/src/orchestration/overlay_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "platform/src/overlay/overlay_capsule_view.h"
#include "tests/platform/overlay/pinned_fonts.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"
#include "tests/ui/runtime/runtime_overlay_rig.h"
#include "ui/runtime/overlay_capsule.h"

namespace orvane::test {
namespace {

using platform::OrvaneOverlayAdapter;
using platform::OverlayCapsuleView;

// Drives the real capsule end to end: the fixture brings up the overlay rig on a private X
// session, and each parameter row names a state, a control to click and the handler expected to
// answer. The test body writes language and appearance into the settings, hangs the capsule's
// styling on the overlay port, and lets an overlay controller show the state. It then polls the
// native view until the control can be clicked, sends a pointer click through xdotool, and
// compares the handlers that ran with the row. Show must come before any look at the native view,
// and the controller is disposed last.
struct ControlCase {
  const char* name;
  OverlayState state;
  // The capsule control the user clicks.
  QWidget* (*control)(const OverlayCapsuleView& view);
  // The controller's handler that must run.
  const char* handler;
  const char* language;
  const char* appearance;
  // The capsule's title in that language.
  const char* title;
};

// Rows hold a function rather than a widget, because the view is only looked up after the
// controller has shown a state.
QWidget* trailing(const OverlayCapsuleView& view) {
  return view.trailingControl();
}
QWidget* pause(const OverlayCapsuleView& view) {
  return view.pauseControl();
}

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it a
// row would be printed as raw bytes.
void PrintTo(const ControlCase& c, std::ostream* out) {
  *out << c.name;
}

class RuntimeOverlayX11 : public ::testing::TestWithParam<ControlCase> {
 protected:
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    // Checked before the rig is built, since the rig makes a real native panel that needs the
    // display.
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    ASSERT_TRUE(platform::overlay_test::pinFonts());
    rig_ = std::make_unique<RuntimeOverlayRig>();
    overlay_ = &rig_->overlay();
    // May be null when the plug-in built no native overlay, so the test asserts on it before its
    // first use.
    native_ = rig_->native();
  }

  void click(const QWidget& control) {
    // xdotool moves the pointer in screen coordinates, so the widget's own centre has to be mapped
    // to global ones first.
    const QPoint centre = control.mapToGlobal(control.rect().center());
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QString::number(centre.x()),
                   QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
    // Waiting for the process and checking its exit code separates a click that could not be sent
    // from one the overlay did not answer.
    ASSERT_TRUE(xdotool.waitForFinished()) << xdotool.errorString().toStdString();
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
  }

  // Declared first and so destroyed last, after the settings and the scheduler.
  std::unique_ptr<RuntimeOverlayRig> rig_;
  PlatformOverlay* overlay_ = nullptr;
  OrvaneOverlayAdapter* native_ = nullptr;
  MemorySettingsStore settings_;
  FakeScheduler scheduler_;
};

TEST_P(RuntimeOverlayX11, AClickOnACapsuleControlReachesTheController) {
  const ControlCase& c = GetParam();
  ASSERT_NE(native_, nullptr) << "the plug-in did not build the native overlay";
  // Both settings are written before the capsule is made and applied, so the first style it gives
  // already has the row's language and appearance.
  settings_.setString(QStringLiteral("lumeth.ui.language"), QString::fromLatin1(c.language));
  settings_.setString(QStringLiteral("lumeth.appearance"), QString::fromLatin1(c.appearance));
  OverlayCapsule capsule(*overlay_, settings_, true);
  overlay_->setPresentationExtras([&capsule](const OverlayPresentation& presentation) {
    return capsule.styleOf(presentation);
  });
  runTask(capsule.apply());

  // Every handler appends its own name, so a click that reaches the wrong one shows up by name
  // instead of as a bare timeout.
  QStringList handled;
  const auto record = [&handled](const char* name) {
    return [&handled, name] { handled.append(QString::fromLatin1(name)); };
  };
  OverlayController::Handlers handlers;
  handlers.finishRequested = record("finish");
  handlers.togglePauseRequested = record("togglePause");
  handlers.dismissRequested = record("dismiss");
  handlers.cancelRequested = record("cancel");
  handlers.answerAction = [&handled](const OverlayAnswerAction&) { handled.append("answer"); };
  OverlayController controller(*overlay_, scheduler_, capsule.l10n().lookupFunction(),
                               std::move(handlers), nullptr);

  controller.show(c.state);
  // The null check comes first because the view is looked up afresh on each poll and may not exist
  // yet.
  const auto shown = [&] {
    const OverlayCapsuleView* view = native_->capsuleView();
    // Without a compositor the window is cut to the outline as drawn: click where it rests.
    return view != nullptr && view->isVisible() && c.control(*view)->isVisible() &&
           !view->isTransitioning();
  };
  runTask(waitUntil(shown));
  // Asserted again after the wait, as the next line dereferences the view.
  ASSERT_TRUE(shown());
  OverlayCapsuleView& view = *native_->capsuleView();
  EXPECT_EQ(native_->capsule()->state().title, QString::fromUtf8(c.title));

  click(*c.control(view));
  runTask(waitUntil([&] { return !handled.isEmpty(); }));
  runTask(overlay_->setLevel(0));  // a round trip: every event already sent has arrived
  // The whole list is compared, so a handler that ran twice, or a second handler beside the right
  // one, fails the row too.
  EXPECT_EQ(handled, QStringList{QString::fromLatin1(c.handler)});
  // The click may have started a new transition; the picture is taken once the capsule rests.
  runTask(waitUntil([&view] { return !view.isTransitioning(); }));
  platform::overlay_test::saveScreenshot(
      view.grab().toImage(),
      QStringLiteral("runtime_capsule_%1_%2_%3")
          .arg(QString::fromLatin1(c.name), QString::fromLatin1(c.language),
               QString::fromLatin1(c.appearance)),
      QStringLiteral("overlay-panel"));
  runTask(controller.dispose());
}

// The trailing control appears twice because its meaning depends on the state: it dismisses a
// single-speaker capsule but finishes a multi-speaker one. The pause control must report the same
// togglePause while recording and while paused.
INSTANTIATE_TEST_SUITE_P(
    Controls, RuntimeOverlayX11,
    ::testing::Values(ControlCase{"dictation_dismiss",
                                  OverlayListening{RecordingMode::singleSpeaker}, &trailing,
                                  "dismiss", "en", "light", "Voice Typing"},
                      ControlCase{"meeting_finish", OverlayListening{RecordingMode::multiSpeaker},
                                  &trailing, "finish", "zh-Hans", "dark", "会议"},
                      ControlCase{"meeting_pause", OverlayListening{RecordingMode::multiSpeaker},
                                  &pause, "togglePause", "en", "dark", "Meeting"},
                      ControlCase{"paused_resume", OverlayPaused{}, &pause, "togglePause",
                                  "zh-Hans", "light", "会议"}),
    [](const ::testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
