/*
 * Checks how overlay presentations become channel arguments and how native overlay signals come
 * back as event values. The argument map is first tested as a plain function; the fixture then
 * sends presentations through the plug-in and reads the parsed result from an in-memory service.
 * The adapter remembers the preview revision and the last presentation between calls, so the order
 * of calls inside a test matters, and the fixture gives each test a fresh harness. Events cross
 * the channel asynchronously: the platform has to be listening before they are emitted, and the
 * loop has to run before they are checked.
 */
#include "bridge/src/adapters/platform_overlay.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using platform::testing::PlatformHarness;
using std::chrono::microseconds;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The starting point of most presentations here. An absent preview text is not the same as an
// empty one, so the parameter is optional.
OverlayPresentation listening(std::optional<QString> previewText = std::nullopt) {
  OverlayPresentation p;
  p.mode = OverlayMode::listening;
  p.recordingMode = RecordingMode::singleSpeaker;
  p.previewText = std::move(previewText);
  return p;
}

// The wire map and the parsed answer are compared with these exact values, so a change here has to
// be carried over to both tests.
OverlayAgentAnswer agentAnswer() {
  OverlayAgentAnswer answer;
  answer.id = "3F2504E0-4F89-11D3-9A0C-0305E82C3301";
  answer.question = "what is new";
  answer.text = "an answer";
  answer.mode = "web";
  answer.status = AnswerStatus::completed;
  answer.recoverable = true;
  answer.sources = {{"Example", "https://example.org/a", "example.org"}};
  return answer;
}

TEST(OverlayPresentArguments, BaseMap) {
  struct Case {
    const char* name;
    // Applied to a fresh listening presentation. An edit that does nothing checks the value sent
    // by default.
    std::function<void(OverlayPresentation&)> edit;
    const char* key;
    EncodableValue value;
  };
  // Levels are held within 0 and 1. NaN needs a rule of its own, because comparisons with it are
  // false and a plain clamp would pass it on. Elapsed time is cut to whole milliseconds, not
  // rounded: 1999900 microseconds give 1999, where rounding would give 2000. A negative time
  // becomes 0.
  const Case cases[] = {
      {"level above 1", [](OverlayPresentation& p) { p.level = 1.7; }, "level", 1.0},
      {"level below 0", [](OverlayPresentation& p) { p.level = -0.2; }, "level", 0.0},
      {"level not a number", [](OverlayPresentation& p) { p.level = kNaN; }, "level", 0.0},
      {"level kept", [](OverlayPresentation& p) { p.level = 0.25; }, "level", 0.25},
      {"elapsed negative", [](OverlayPresentation& p) { p.elapsed = microseconds(-5000); },
       "elapsedMs", 0},
      {"elapsed truncated", [](OverlayPresentation& p) { p.elapsed = microseconds(1999900); },
       "elapsedMs", 1999},
      {"no recording mode", [](OverlayPresentation& p) { p.recordingMode.reset(); },
       "recordingMode", EncodableValue()},
      {"a meeting", [](OverlayPresentation& p) { p.recordingMode = RecordingMode::multiSpeaker; },
       "recordingMode", "multiSpeaker"},
      {"no text", [](OverlayPresentation&) {}, "text", EncodableValue()},
      {"a text", [](OverlayPresentation& p) { p.text = ""; }, "text", ""},
      {"no preview", [](OverlayPresentation&) {}, "previewText", EncodableValue()},
      {"the mode", [](OverlayPresentation& p) { p.mode = OverlayMode::answer; }, "mode", "answer"},
      {"the revision", [](OverlayPresentation&) {}, "previewRevision", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OverlayPresentation p = listening();
    c.edit(p);
    // The revision is handed in by the caller and is passed on as it stands, here 9.
    const EncodableMap arguments = overlayPresentArguments(p, 9);
    EXPECT_EQ(arguments.value(c.key), c.value);
    EXPECT_FALSE(arguments.contains("answer"));
    // Absent values are sent as null under their key, so the base map has seven keys in each case.
    // The "answer" key depends on there being an answer and not on the mode: the case that sets
    // the answer mode alone does not get it.
    EXPECT_EQ(arguments.size(), 7);
  }

  OverlayPresentation withAnswer = listening();
  withAnswer.mode = OverlayMode::answer;
  withAnswer.answer = agentAnswer();
  EXPECT_EQ(overlayPresentArguments(withAnswer, 0).value("answer"),
            EncodableValue(EncodableMap{
                {"id", "3F2504E0-4F89-11D3-9A0C-0305E82C3301"},
                {"question", "what is new"},
                {"text", "an answer"},
                {"mode", "web"},
                {"status", "completed"},
                {"recoverable", true},
                {"sources", EncodableList{EncodableMap{{"title", "Example"},
                                                       {"url", "https://example.org/a"},
                                                       {"domain", "example.org"}}}}}));
}

// The adapter over the real plug-in: what the native overlay receives, parsed.
class PlatformOverlayWire : public ::testing::Test {
 protected:
  // The lookup has to return the same adapter each time, since the revision tests count on its
  // state surviving from one call to the next.
  PlatformOverlay& overlay() { return harness_.platform().adapter<PlatformOverlay>(); }
  platform::MemoryOverlayService& native() { return *harness_.services.overlay; }
  qint64 presentRevision(std::optional<QString> previewText) {
    awaitTask(overlay().present(listening(std::move(previewText))));
    // Revisions in these tests start at 1, so -1 makes a presentation that never arrived fail the
    // comparison instead of crashing on an empty optional.
    return native().last ? native().last->previewRevision : -1;
  }

  PlatformHarness harness_;
};

TEST_F(PlatformOverlayWire, PreviewRevisions) {
  // The revision rises only when the preview differs from the one before: "A" gives 1 and stays at
  // 1 when repeated, "AB" gives 2, no preview gives 3 and stays there, and an empty preview gives
  // 4. Empty and absent therefore count as different.
  EXPECT_EQ(presentRevision("A"), 1);
  EXPECT_EQ(presentRevision("A"), 1);
  EXPECT_EQ(presentRevision("AB"), 2);
  EXPECT_EQ(presentRevision(std::nullopt), 3);
  EXPECT_EQ(presentRevision(std::nullopt), 3);
  EXPECT_EQ(presentRevision(""), 4);
}

TEST_F(PlatformOverlayWire, AFirstPresentationWithoutPreviewRaisesTheRevision) {
  // Having presented nothing yet is a state apart from having presented no preview, so the first
  // call gives 1 and not 0.
  EXPECT_EQ(presentRevision(std::nullopt), 1);
  EXPECT_EQ(presentRevision(std::nullopt), 1);
}

TEST_F(PlatformOverlayWire, PresentationsArriveParsed) {
  // The values are normalised on the way: the level 1.7 arrives as 1.0, and 62000.4 milliseconds
  // arrive as 62000.
  OverlayPresentation p = listening("hello");
  p.level = 1.7;
  p.elapsed = microseconds(62'000'400);
  awaitTask(overlay().present(p));
  ASSERT_TRUE(native().last);
  EXPECT_EQ(native().last->level, 1.0);
  EXPECT_EQ(native().last->elapsedMs, 62000);
  EXPECT_EQ(native().last->previewText, "hello");
  EXPECT_FALSE(native().last->answer);

  // The style keys of the composition root travel with the base keys.
  overlay().setPresentationExtras([](const OverlayPresentation& presentation) {
    EncodableMap style{{"title", "Voice Typing"}, {"dark", false}};
    // The hook is given the presentation being sent, so keys that belong to an answer can be added
    // only when there is one.
    if (presentation.answer) {
      style.insert("answerTitle", "Web");
      style.insert("answerLabels", EncodableMap{{"agentCopy", "Copy"}});
    }
    return std::optional(style);
  });
  p.mode = OverlayMode::answer;
  p.answer = agentAnswer();
  awaitTask(overlay().present(p));
  ASSERT_TRUE(native().last);
  EXPECT_EQ(native().last->title, "Voice Typing");
  EXPECT_FALSE(native().last->dark);
  ASSERT_TRUE(native().last->answer);
  // The extra keys sit beside the base keys on the wire, yet the native side files the title and
  // the labels under the parsed answer. They would have no place to go without one.
  EXPECT_EQ(native().last->answer->title, "Web");
  EXPECT_EQ(native().last->answer->label("agentCopy"), "Copy");
  EXPECT_EQ(native().last->answer->sources.size(), 1);
  EXPECT_TRUE(native().last->answer->canSave());
}

TEST_F(PlatformOverlayWire, OtherCalls) {
  // A level sent on its own follows the same NaN rule as a presentation and arrives as 0.
  awaitTask(overlay().setLevel(kNaN));
  awaitTask(overlay().setLevel(0.5));
  awaitTask(overlay().setOrigin(OverlayOrigin{10, 20}));
  // No origin is still a call of its own, which the service records as the default position.
  awaitTask(overlay().setOrigin(std::nullopt));
  awaitTask(overlay().applyStrings({{"uiDone", "Finish"}}));
  awaitTask(overlay().applyTokens(EncodableMap{{"Corner.hero", 15.0}}, true));
  EXPECT_EQ(native().calls, (QStringList{"setLevel:0", "setLevel:0.5", "setOrigin:10,20",
                                         "setOrigin:default", "applyStrings", "applyTokens:dark"}));
  EXPECT_EQ(native().strings, (QMap<QString, QString>{{"uiDone", "Finish"}}));
}

TEST_F(PlatformOverlayWire, RefreshAppearancePresentsTheLastShownPresentationAgain) {
  awaitTask(overlay().present(listening("A")));
  awaitTask(overlay().refreshAppearance());
  EXPECT_EQ(native().calls, (QStringList{"present:listening", "present:listening"}));
  // Sending the same presentation again does not change the preview, so the revision stays at 1.
  EXPECT_EQ(native().last->previewRevision, 1);

  // A default-constructed presentation has the hidden mode. The refresh after it sends nothing,
  // and neither does the one after hide(), so three refreshes in this test add a single call to
  // the list.
  OverlayPresentation hidden;
  awaitTask(overlay().present(hidden));
  awaitTask(overlay().refreshAppearance());
  awaitTask(overlay().present(listening("A")));
  awaitTask(overlay().hide());
  awaitTask(overlay().refreshAppearance());
  EXPECT_EQ(native().calls, (QStringList{"present:listening", "present:listening", "present:hidden",
                                         "present:listening", "hide"}));
}

TEST_F(PlatformOverlayWire, EveryOverlayEventIsMapped) {
  std::vector<OverlayEvent> events;
  QObject::connect(&overlay(), &OverlayPort::eventOccurred,
                   [&events](const OverlayEvent& event) { events.push_back(event); });
  orvane::testing::drainEvents();  // the facade starts listening
  emit native().moved(12.5, 40);
  emit native().finishRequested();
  emit native().togglePauseRequested();
  emit native().dismissRequested();
  emit native().answerAction("id-1", "source", QString("https://example.org"));
  emit native().answerAction("id-1", "copy", std::nullopt);
  // These two are sent on the plug-in's event stream directly and not through the overlay service.
  // displayChanged is not an overlay event, so eight emissions give seven mapped events.
  harness_.plugin().events().send("overlayCancel");
  harness_.plugin().events().send("displayChanged");
  orvane::testing::runEventsUntil([&events] { return events.size() >= 7; });
  EXPECT_EQ(events,
            (std::vector<OverlayEvent>{
                OverlayMoved{{12.5, 40}}, OverlayFinishRequested{}, OverlayTogglePauseRequested{},
                OverlayDismissRequested{},
                OverlayAnswerAction{"id-1", "source", QString("https://example.org")},
                OverlayAnswerAction{"id-1", "copy", std::nullopt}, OverlayCancelRequested{}}));

  awaitTask(overlay().dispose());
  // A disposed adapter no longer relays events. The loop is drained so that a late event would
  // have had time to arrive and raise the count.
  emit native().finishRequested();
  orvane::testing::drainEvents();
  EXPECT_EQ(events.size(), 7u);
}

// Where the panel is, through the plug-in and the channel: the main window keeps its toasts
// clear of it.
TEST_F(PlatformOverlayWire, ThePanelsFrameReachesTheApplication) {
  std::vector<OverlayEvent> events;
  QObject::connect(&overlay(), &OverlayPort::eventOccurred,
                   [&events](const OverlayEvent& event) { events.push_back(event); });
  orvane::testing::drainEvents();
  emit native().frameChanged(QRect(390, 628, 344, 92));
  // An absent frame is relayed as an event of its own and not swallowed, so a listener learns that
  // there is no frame any more.
  emit native().frameChanged(std::nullopt);
  orvane::testing::runEventsUntil([&events] { return events.size() >= 2; });
  EXPECT_EQ(events, (std::vector<OverlayEvent>{OverlayFrameChanged{QRect(390, 628, 344, 92)},
                                               OverlayFrameChanged{std::nullopt}}));
}

TEST(PlatformOverlay, SupportsTheCapsuleWithBothStylingMethods) {
  // Both styling methods have to be listed, and listing them is not enough: the undeclared set
  // names both and is still turned down.
  const PlatformCapabilities both{2, {"overlayApplyStrings", "overlayApplyTokens"}, true};
  const PlatformCapabilities one{2, {"overlayApplyStrings"}, true};
  const PlatformCapabilities undeclared{1, {"overlayApplyStrings", "overlayApplyTokens"}, false};
  EXPECT_TRUE(PlatformOverlay::supportsCapsule(both));
  EXPECT_FALSE(PlatformOverlay::supportsCapsule(one));
  EXPECT_FALSE(PlatformOverlay::supportsCapsule(undeclared));
}

}  // namespace
}  // namespace orvane
