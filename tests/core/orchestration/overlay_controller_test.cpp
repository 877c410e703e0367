/*
 * Drives an overlay controller through a fake port and a fake scheduler, and checks what each
 * state presents, when a state hides itself, which changes are passed on and how the overlay's
 * position is kept. The fixture's handlers append a word to one list and its signal listener
 * appends each emitted state to another, so a test can tell apart what reached the port, the
 * handlers and the signal. Time moves through the scheduler alone, which lets delays be checked to
 * the millisecond.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/src/orchestration/overlay_controller.h"
#include "core/src/settings/memory_settings_store.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_overlay_port.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using std::chrono::milliseconds;

// The tests read and write the settings under this key directly, so it has to be the same key the
// controller uses.
const QString kOriginKey = QStringLiteral("lumeth.overlay.origin.v1");

class OverlayControllerTest : public ::testing::Test {
 protected:
  // Each handler leaves one word in the call list, so a single comparison shows which handlers
  // ran, how often and in what order.
  OverlayController::Handlers handlers() {
    OverlayController::Handlers h;
    h.answerAction = [this](const OverlayAnswerAction& a) { calls << u"answer:"_qs + a.action; };
    h.autoHide = [this] { calls << QStringLiteral("autoHide"); };
    h.cancelRequested = [this] { calls << QStringLiteral("cancel"); };
    h.dismissRequested = [this] { calls << QStringLiteral("dismiss"); };
    h.finishRequested = [this] { calls << QStringLiteral("finish"); };
    h.togglePauseRequested = [this] { calls << QStringLiteral("togglePause"); };
    return h;
  }
  std::unique_ptr<OverlayController> make(SettingsStore* store) {
    auto controller = std::make_unique<OverlayController>(
        port, scheduler, [](const QString& key, const LocalizedArgs&) { return key.toUpper(); },
        handlers(), store);
    // Connected after construction, so the list holds only states emitted from later calls.
    QObject::connect(controller.get(), &OverlayController::stateChanged,
                     [this](const OverlayState& s) { emitted << s; });
    return controller;
  }

  test::FakeScheduler scheduler;
  test::FakeOverlayPort port;
  MemorySettingsStore settings;
  QStringList calls;
  QList<OverlayState> emitted;
  // Has to stay the last member: its initializer calls make(), which uses the scheduler, the port
  // and the settings declared above, and members are built in declaration order. Being last, it is
  // also destroyed first, while what it refers to still exists.
  std::unique_ptr<OverlayController> overlay = make(&settings);
};

TEST_F(OverlayControllerTest, PresentsEachStateAsItsTableRowSays) {
  const CaptureCompletion completion{.title = QStringLiteral("Buy milk")};
  const OverlayAgentAnswer answer{.id = QStringLiteral("A1")};
  // An empty recording mode or text means that the presentation must carry none, not that the
  // column goes unchecked.
  struct Case {
    OverlayState state;
    OverlayMode mode;
    std::optional<RecordingMode> recordingMode;
    std::optional<QString> text;
  };
  const Case cases[] = {
      {OverlayListening{RecordingMode::multiSpeaker}, OverlayMode::listening,
       RecordingMode::multiSpeaker, std::nullopt},
      {OverlayPaused{}, OverlayMode::paused, RecordingMode::multiSpeaker, std::nullopt},
      {OverlayListening{RecordingMode::singleSpeaker,
                        LocalizedMessage::keyed(QStringLiteral("voiceCloudStreamLost"))},
       OverlayMode::listening, RecordingMode::singleSpeaker,
       QStringLiteral("VOICECLOUDSTREAMLOST")},
      {OverlayProcessing{}, OverlayMode::processing, RecordingMode::singleSpeaker, std::nullopt},
      {OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt}, OverlayMode::processing,
       RecordingMode::multiSpeaker, std::nullopt},
      {OverlayProcessing{.message = LocalizedMessage::keyed(QStringLiteral("memoUnderstanding"))},
       OverlayMode::processing, RecordingMode::singleSpeaker, QStringLiteral("MEMOUNDERSTANDING")},
      {OverlayDraft{QStringLiteral("draft")}, OverlayMode::draft, RecordingMode::singleSpeaker,
       QStringLiteral("draft")},
      {OverlayInserted{}, OverlayMode::inserted, std::nullopt, std::nullopt},
      {OverlayInserted{
           OverlayNotice{LocalizedMessage::keyed(QStringLiteral("uiMeetingTranscribed")),
                         LocalizedMessage::keyed(QStringLiteral("uiSaved"))}},
       OverlayMode::inserted, std::nullopt, QStringLiteral("UISAVED")},
      {overlayCaptureCompleted(completion), OverlayMode::inserted, RecordingMode::singleSpeaker,
       QStringLiteral("Buy milk")},
      {OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))}, OverlayMode::failed,
       std::nullopt, QStringLiteral("UICOPIED")},
      {overlayAnswer(answer), OverlayMode::answer, std::nullopt, std::nullopt},
  };
  // Set once before anything is shown. The rows run one after another on the same controller
  // without hiding in between, so this preview is expected to last through the whole table.
  overlay->setPreviewText(QStringLiteral("preview"));
  for (const Case& c : cases) {
    SCOPED_TRACE(toString(c.state).toStdString());
    overlay->show(c.state);
    ASSERT_FALSE(port.presentations.isEmpty());
    const OverlayPresentation& p = port.presentations.constLast();
    EXPECT_EQ(p.mode, c.mode);
    EXPECT_EQ(p.recordingMode, c.recordingMode);
    EXPECT_EQ(p.text, c.text);
    // A running recording's notice stands where its live words go.
    const auto* listening = std::get_if<OverlayListening>(&c.state);
    EXPECT_EQ(p.previewText,
              listening && listening->notice ? c.text : std::optional(QStringLiteral("preview")));
    // Three rows use the inserted mode, but only the capture completion among them has a recording
    // mode, so the pair of conditions picks out that row.
    EXPECT_EQ(p.captureCompletion.has_value(), c.mode == OverlayMode::inserted && c.recordingMode);
    EXPECT_EQ(p.answer.has_value(), c.mode == OverlayMode::answer);
    const auto* inserted = std::get_if<OverlayInserted>(&c.state);
    // Only an inserted state with a notice has a title; the notice's message goes into the text
    // instead.
    EXPECT_EQ(p.title, inserted && inserted->notice
                           ? std::optional<QString>(QStringLiteral("UIMEETINGTRANSCRIBED"))
                           : std::nullopt);
    EXPECT_EQ(emitted.constLast(), c.state);
  }
  // Relies on the answer being the last row of the table; a row added after it would break this
  // check.
  EXPECT_EQ(port.presentations.constLast().answer, answer);
}

TEST_F(OverlayControllerTest, TerminalStatesHideThemselvesUnlessSomethingElseWasShown) {
  overlay->show(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("x"))});
  // The delay is 1800 ms: nothing has happened at 1799, and the handler runs on the next
  // millisecond.
  scheduler.advance(milliseconds(1799));
  EXPECT_TRUE(calls.isEmpty());
  scheduler.advance(milliseconds(1));
  EXPECT_EQ(calls, QStringList{QStringLiteral("autoHide")});
  scheduler.advance(milliseconds(5000));
  EXPECT_EQ(calls.size(), 1);  // once

  calls.clear();
  overlay->show(OverlayInserted{});
  // The hide is due at 1800 ms, and the recording is shown at 1000. If showing it did not drop the
  // waiting hide, the handler would run during the long advance below and close a live recording.
  scheduler.advance(milliseconds(1000));
  overlay->show(OverlayListening{});
  scheduler.advance(milliseconds(5000));
  EXPECT_TRUE(calls.isEmpty());

  // A capture completion is a terminal state too. Here the hide is called off directly, with no
  // other state shown in its place.
  overlay->show(overlayCaptureCompleted(CaptureCompletion{}));
  overlay->cancelHideTask();
  scheduler.advance(milliseconds(5000));
  EXPECT_TRUE(calls.isEmpty());

  // Showing a second terminal state restarts the delay.
  overlay->show(OverlayInserted{});
  scheduler.advance(milliseconds(1000));
  overlay->show(OverlayFailed{});
  // This reaches 2000 ms after the first state, past its own due time of 1800, and still nothing
  // may run. The second state was shown at 1000, so its hide is due at 2800, which the further 800
  // ms reach.
  scheduler.advance(milliseconds(1000));
  EXPECT_TRUE(calls.isEmpty());
  scheduler.advance(milliseconds(800));
  EXPECT_EQ(calls, QStringList{QStringLiteral("autoHide")});
  // No task is left waiting, so the first hide was taken off the scheduler when the second
  // replaced it.
  EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST_F(OverlayControllerTest, AFailureIsLoggedByItsMessageKeyAndNeverByItsLiteralText) {
  test::CapturedLog log(LogLevel::info);
  overlay->show(OverlayFailed{LocalizedMessage::keyed(QStringLiteral("uiCopied"))});
  // A literal message can hold words that came from a service, so the log gets a fixed placeholder
  // instead of the text.
  overlay->show(OverlayFailed{LocalizedMessage::literal(QStringLiteral("service said: secret"))});
  // Adds no line: three states are shown and two lines are expected.
  overlay->show(OverlayInserted{});
  EXPECT_EQ(log.lines(),
            (QStringList{
                QStringLiteral("[INFO] orvane.orchestration: overlay shows a failure: uiCopied"),
                QStringLiteral(
                    "[INFO] orvane.orchestration: overlay shows a failure: (literal message)")}));
}

TEST_F(OverlayControllerTest, HidingClearsThePreviewAndEmitsOnlyOnChange) {
  overlay->setPreviewText(QStringLiteral("while hidden"));
  EXPECT_TRUE(port.presentations.isEmpty());  // stored, not presented
  overlay->show(OverlayListening{});
  EXPECT_EQ(port.presentations.constLast().previewText, QStringLiteral("while hidden"));

  overlay->hide();
  // One emission for the recording and one for the hiding.
  EXPECT_EQ(emitted.size(), 2);
  EXPECT_EQ(emitted.constLast(), OverlayState(OverlayHidden{}));
  EXPECT_EQ(port.hideCalls, 1);

  overlay->setPreviewText(QStringLiteral("again"));
  overlay->hide();  // already hidden: clears the preview, asks the port again, emits nothing
  EXPECT_EQ(emitted.size(), 2);
  EXPECT_EQ(port.hideCalls, 2);
  overlay->show(OverlayListening{});
  EXPECT_EQ(port.presentations.constLast().previewText, QString());
}

TEST_F(OverlayControllerTest, LevelIsClampedAndSentOnlyWhenItChanged) {
  overlay->show(OverlayListening{});
  // Remembered to show that a level goes to the port on its own, without the whole presentation
  // being sent again.
  const qsizetype presentations = port.presentations.size();
  overlay->setLevel(1.7);
  overlay->setLevel(1.2);  // still 1
  // Becomes 0, which differs from the 1 sent before, so it is sent. It has to be replaced before
  // the comparison with the last level, because NaN is unequal even to itself and would count as a
  // change each time.
  overlay->setLevel(std::numeric_limits<double>::quiet_NaN());
  overlay->setLevel(-3);  // still 0
  overlay->setLevel(0.25);
  EXPECT_EQ(port.levels, (QList<double>{1.0, 0.0, 0.25}));
  EXPECT_EQ(port.presentations.size(), presentations);  // no new presentation
  EXPECT_EQ(emitted.size(), 1);
}

TEST_F(OverlayControllerTest, ElapsedTimeIsPresentedWhenItChangesWhileShown) {
  // Kept while nothing is shown and carried by the next presentation, as the preview text is.
  overlay->setElapsed(std::chrono::seconds(1));
  EXPECT_TRUE(port.presentations.isEmpty());
  overlay->show(OverlayListening{});
  EXPECT_EQ(port.presentations.constLast().elapsed, std::chrono::seconds(1));
  overlay->setElapsed(std::chrono::seconds(1));
  EXPECT_EQ(port.presentations.size(), 1);
  // One microsecond more than before still counts as a change, so the comparison must not round to
  // whole seconds.
  overlay->setElapsed(std::chrono::microseconds(1000001));
  EXPECT_EQ(port.presentations.size(), 2);
  EXPECT_EQ(port.presentations.constLast().elapsed, std::chrono::microseconds(1000001));
}

TEST_F(OverlayControllerTest, UserActionsReachTheirHandlers) {
  // No state has been shown yet; the controller passes requests on without looking at what is on
  // screen.
  port.emitEvent(OverlayFinishRequested{});
  port.emitEvent(OverlayTogglePauseRequested{});
  port.emitEvent(OverlayCancelRequested{});
  port.emitEvent(OverlayDismissRequested{});
  port.emitEvent(OverlayAnswerAction{QStringLiteral("A1"), QStringLiteral("copy"), std::nullopt});
  EXPECT_EQ(calls, (QStringList{QStringLiteral("finish"), QStringLiteral("togglePause"),
                                QStringLiteral("cancel"), QStringLiteral("dismiss"),
                                QStringLiteral("answer:copy")}));
}

TEST_F(OverlayControllerTest, MovesAreRememberedAndRestoredWhereTheApplicationKeepsThem) {
  // The position is written as soon as the move is reported, with no separate saving step.
  port.emitEvent(OverlayMoved{OverlayOrigin{12.5, 40}});
  EXPECT_EQ(settings.getString(kOriginKey), QStringLiteral("12.5,40.0"));
  test::runTask(overlay->restoreOrigin());
  EXPECT_EQ(port.origins, (QList<std::optional<OverlayOrigin>>{OverlayOrigin{12.5, 40}}));

  // A stored text that cannot be read still leads to a call on the port, with no origin in it.
  settings.setString(kOriginKey, QStringLiteral("garbage"));
  test::runTask(overlay->restoreOrigin());
  EXPECT_EQ(port.origins.constLast(), std::nullopt);

  // Without a store (macOS) nothing is written or restored.
  test::FakeOverlayPort nativePort;
  // The translation is left empty because this controller shows no state. It has a port of its
  // own, so the move below does not reach the fixture's controller, which would have written it to
  // the settings.
  OverlayController native(nativePort, scheduler, {}, handlers(), nullptr);
  nativePort.emitEvent(OverlayMoved{OverlayOrigin{1, 2}});
  EXPECT_EQ(settings.getString(kOriginKey), QStringLiteral("garbage"));
  test::runTask(native.restoreOrigin());
  // Without a store the port is not called at all, unlike the unreadable text above, which passes
  // on an empty origin.
  EXPECT_TRUE(nativePort.origins.isEmpty());
}

TEST_F(OverlayControllerTest, DisposeStopsEventsAndEmissions) {
  // Leaves a hide waiting, so the long advance below also proves that disposing drops it.
  overlay->show(OverlayInserted{});
  test::runTask(overlay->dispose());
  port.emitEvent(OverlayCancelRequested{});
  overlay->show(OverlayListening{});
  scheduler.advance(milliseconds(5000));
  EXPECT_TRUE(calls.isEmpty());
  // The one emission is from before the disposal; the later show adds none.
  EXPECT_EQ(emitted.size(), 1);
}

TEST(OverlayOriginTest, ParseAcceptsTwoFiniteNumbersOnly) {
  // Spaces around either number are accepted and so is an exponent. Infinity and NaN are refused,
  // and so is 1e999, which is beyond the range of a double.
  const std::pair<std::optional<QString>, std::optional<OverlayOrigin>> cases[] = {
      {QStringLiteral("12.5, 40"), OverlayOrigin{12.5, 40}},
      {QStringLiteral(" -3 ,7.25 "), OverlayOrigin{-3, 7.25}},
      {QStringLiteral("1e3,2"), OverlayOrigin{1000, 2}},
      {std::nullopt, std::nullopt},
      {QStringLiteral("12.5"), std::nullopt},
      {QStringLiteral("a,b"), std::nullopt},
      {QStringLiteral("1,2,3"), std::nullopt},
      {QStringLiteral("1,"), std::nullopt},
      {QStringLiteral("nan,1"), std::nullopt},
      {QStringLiteral("1,inf"), std::nullopt},
      {QStringLiteral("1e999,1"), std::nullopt},
  };
  for (const auto& [text, origin] : cases)
    EXPECT_EQ(OverlayController::parseOrigin(text), origin)
        << text.value_or(u"<none>"_qs).toStdString();
}

TEST(OverlayOriginTest, FormatWritesTheShortestFormThatReadsBack) {
  // Whole numbers keep one decimal, and large ones are written out without an exponent.
  const std::pair<OverlayOrigin, const char*> cases[] = {
      {{120, 45.5}, "120.0,45.5"},
      {{12.5, 40}, "12.5,40.0"},
      {{-3, 0.1}, "-3.0,0.1"},
      {{1234567, 0}, "1234567.0,0.0"},
  };
  for (const auto& [origin, text] : cases) {
    EXPECT_EQ(OverlayController::formatOrigin(origin), QString::fromLatin1(text));
    EXPECT_EQ(OverlayController::parseOrigin(QString::fromLatin1(text)), origin);
  }
  // Neither value has a short decimal form: the sum is 0.30000000000000004, not 0.3. Writing a
  // fixed small number of digits would pass the table above and fail here.
  const OverlayOrigin awkward{0.1 + 0.2, 1.0 / 3};
  EXPECT_EQ(OverlayController::parseOrigin(OverlayController::formatOrigin(awkward)), awkward);
}

}  // namespace
}  // namespace orvane
