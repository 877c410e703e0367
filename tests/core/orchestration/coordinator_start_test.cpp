/*
 * Drives a coordinator built on fakes through construction and start, and checks which steps run,
 * what is stored and what is published. The fakes write to one shared call log, so the order of
 * steps across different components can be compared as a single list. Settings and fake answers
 * have to be in place before the phase that reads them: the watermark before build(), the others
 * before start(). Two parameterized suites cover which side keeps the overlay's origin on each
 * host and when a stored watermark is replaced.
 */
#include <gtest/gtest.h>

#include "core/src/util/orvane_exception.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

// Has to equal the key the coordinator reads at construction; with another key the watermark cases
// would seed a value that nothing looks at.
const QString kWatermarkKey = QStringLiteral("lumeth.content.char-count-graphemes-since.v1");

class CoordinatorStartTest : public CoordinatorFixture {};

TEST_F(CoordinatorStartTest, ConstructionBuildsEverythingAndPublishesNothing) {
  build();
  EXPECT_TRUE(published.empty());
  // Compared as text with a default state, so the check reaches as far as what toString() writes
  // out.
  EXPECT_EQ(state().toString(), OrvaneCoordinatorState().toString());
  EXPECT_TRUE(fakes.log.calls.isEmpty());
  // The upload controller got the watermark, established from the clock: 2024-01-01T00:00:00Z.
  EXPECT_EQ(fakes.uploads->hooks.charCountWatermark, FakeClock::kDefaultStart);
  EXPECT_EQ(settings.getString(kWatermarkKey), QStringLiteral("2024-01-01T00:00:00Z"));
}

TEST_F(CoordinatorStartTest, StartRunsItsStepsInOrderAndPublishesOnce) {
  build();
  // The restore step will sign the account in; the signedIn check on the last state depends on it.
  session->restoreSignsIn = true;
  fakes.permissions->next.microphone = PermissionStatus::authorized;
  fakes.permissions->next.accessibility = PermissionStatus::authorized;
  settings.setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
  // Stored as off, while the auto-summary key is left unwritten here. The checks below expect
  // false for the first and true for the second, so they cover both a stored value and a default.
  settings.setBool(QStringLiteral("lumeth.meeting.speaker-labels.enabled.v1"), false);
  fakes.streaming = true;
  // Drops whatever was recorded so far, so that the checks on published speak of start() alone.
  published.clear();

  runTask(coordinator->start());

  // The whole log is compared, so a step that is added, dropped, repeated or moved fails the test.
  // The session is restored before the first run is resolved and the uploads start, and the
  // retention sweeps come last.
  const QStringList expectedOrder = {
      QStringLiteral("optimizer.applyPolishLevel"),
      QStringLiteral("history.load"),
      QStringLiteral("entries.load"),
      QStringLiteral("answers.load"),
      QStringLiteral("shortcuts.load"),
      QStringLiteral("permissions.refresh"),
      QStringLiteral("rules.loadVocabulary"),
      QStringLiteral("scenes.start"),
      QStringLiteral("optimizer.applyContext"),
      QStringLiteral("shortcuts.applyRegistration"),
      QStringLiteral("session.restoreIfPossible"),
      QStringLiteral("rules.fetchVoiceAvailability"),
      QStringLiteral("firstRun.resolve"),
      QStringLiteral("uploads.start"),
      QStringLiteral("meetingWorkflow.backfillMissingMeetingTitles"),
      QStringLiteral("history.sweepReleasedAudio"),
      QStringLiteral("retention.findUnreferencedRecordings"),
      QStringLiteral("retention.sweepRecordings"),
      QStringLiteral("retention.sweepDerivedTemporaryFolders"),
      QStringLiteral("retention.sweepInterruptedWrites"),
  };
  EXPECT_EQ(fakes.log.calls, expectedOrder);
  EXPECT_TRUE(overlayPort.origins.isEmpty());  // on Linux the native side keeps the origin
  EXPECT_EQ(fakes.polishLevelAskedWithOnboarding, true);
  // An assertion that ends the test, because the next line dereferences the optional.
  ASSERT_TRUE(fakes.firstRun->resolvedWith);
  EXPECT_EQ(*fakes.firstRun->resolvedWith, (FakeFirstRunController::Facts{true, true, true}));
  // The clock is never advanced in this test, so the time handed to the sweep is still the fake
  // clock's start.
  EXPECT_EQ(fakes.retention->sweptSince, FakeClock::kDefaultStart);

  // The last state published is the started state.
  ASSERT_FALSE(published.empty());
  const OrvaneCoordinatorState& last = *published.back();
  // Both sides are shared pointers, so this asks for the very same state object and not just for
  // equal contents.
  EXPECT_EQ(published.back(), coordinator->state());
  EXPECT_FALSE(last.meetingSpeakerLabelsEnabled);
  EXPECT_TRUE(last.meetingAutoSummaryEnabled);
  EXPECT_TRUE(last.meetingStreamingTranscriptionEnabled);
  EXPECT_EQ(last.meetingMinutesOptions, fakes.minutesDefaults);
  EXPECT_EQ(last.voiceInputPolishLevel, VoiceInputPolishLevel::medium);
  EXPECT_EQ(last.vocabulary, fakes.vocabulary);
  EXPECT_EQ(last.cloudVoiceAvailability, CloudVoiceAvailability::streaming);
  EXPECT_TRUE(last.signedIn);
  EXPECT_EQ(last.permissions.microphone, PermissionStatus::authorized);
  EXPECT_FALSE(last.firstRun.showLogin);
  EXPECT_EQ(last.shortcutBindings, fakes.shortcuts->bindingsValue);
  EXPECT_EQ(last.contentUploadSummary, fakes.uploads->summaryValue);
  EXPECT_EQ(last.scenes, fakes.scenes->current);
  EXPECT_FALSE(last.isShuttingDown);
  EXPECT_EQ(fakes.optimizer->levels, QList<VoiceInputPolishLevel>{VoiceInputPolishLevel::medium});
  // Has to stop the test on a mismatch: the next line takes element 0.
  ASSERT_EQ(fakes.optimizer->contexts.size(), 1);
  const FakeFinalTextOptimizer::Context& context = fakes.optimizer->contexts[0];
  EXPECT_EQ(context.scenes, fakes.scenes->current);
  EXPECT_EQ(context.level, VoiceInputPolishLevel::medium);
  EXPECT_EQ(context.protectedTerms,
            (QStringList{QStringLiteral("Orvane"), QStringLiteral("Kubernetes"),
                         QStringLiteral("Zhang Wei")}));
}

TEST_F(CoordinatorStartTest, WithoutAutomaticMinutesTitlesAreNotFilledIn) {
  build();
  // Written after build() and still obeyed, so the value is not fixed at construction. Title
  // filling is one of the steps in the full order above; with this setting off it must not appear
  // at all.
  settings.setBool(QStringLiteral("lumeth.meeting.auto-summary.enabled.v1"), false);
  runTask(coordinator->start());
  EXPECT_EQ(fakes.log.count(QStringLiteral("meetingWorkflow.backfillMissingMeetingTitles")), 0);
  EXPECT_FALSE(state().meetingAutoSummaryEnabled);
}

// Each failNext() arms one failure in a different step. None of them may end the sequence: later
// steps still run, and the state is still published.
TEST_F(CoordinatorStartTest, FailingStepsAreLoggedAndStartStillEndsWithItsPublish) {
  build(HostPlatform::other);  // a host whose application keeps the overlay's origin
  CapturedLog log;
  fakes.history->loadOutcome.failNext(OrvaneException(QStringLiteral("disk gone")));
  fakes.shortcuts->applyOutcome.failNext(OrvaneException(QStringLiteral("hotkeyApply failed")));
  fakes.vocabularyOutcome.failNext(OrvaneException(QStringLiteral("unreadable")));
  session->restoreOutcome.failNext(OrvaneException(QStringLiteral("keychain locked")));
  overlayPort.setOriginOutcome.failNext(OrvaneException(QStringLiteral("no channel")));

  runTask(coordinator->start());

  // The final step of the normal order is still the final call, so the sequence ran to its end.
  // The two counts below cover steps that come after the failed session restore.
  EXPECT_EQ(fakes.log.calls.constLast(), QStringLiteral("retention.sweepInterruptedWrites"));
  EXPECT_EQ(fakes.log.count(QStringLiteral("firstRun.resolve")), 1);
  EXPECT_EQ(fakes.log.count(QStringLiteral("uploads.start")), 1);
  ASSERT_FALSE(published.empty());
  EXPECT_EQ(published.back(), coordinator->state());
  EXPECT_FALSE(state().vocabulary.isSet());  // the failed load left the initial vocabulary
  const QStringList lines = log.lines();
  for (const char* step : {"history load", "shortcut registration", "vocabulary load",
                           "session restore", "overlay origin"}) {
    const QString expected = QStringLiteral("start step \"") + QString::fromLatin1(step) +
                             QStringLiteral("\" failed; going on");
    // Exactly one line per failed step: zero would mean a swallowed failure, two a step reported
    // or run twice.
    EXPECT_EQ(lines.filter(expected).size(), 1) << step;
  }
}

// One host platform, and whether the application there reads and writes the overlay's origin
// itself.
struct OriginKeeperCase {
  const char* name;
  HostPlatform platform;
  bool applicationKeepsOrigin;
};

class OverlayOriginKeeperTest : public CoordinatorFixture,
                                public ::testing::WithParamInterface<OriginKeeperCase> {};

TEST_P(OverlayOriginKeeperTest, IsTheNativeSideOnMacosAndLinux) {
  const OriginKeeperCase& c = GetParam();
  const QString key = QStringLiteral("lumeth.overlay.origin.v1");
  settings.setString(key, QStringLiteral("10.0,20.0"));
  buildAndStart(c.platform);
  // Differs from the stored 10,20 on purpose, so that a write caused by the move shows up as a
  // changed setting.
  overlayPort.emitEvent(OverlayMoved{OverlayOrigin{648, 22}});
  if (c.applicationKeepsOrigin) {
    // The stored text "10.0,20.0" was parsed and handed to the port as {10, 20}.
    EXPECT_EQ(overlayPort.origins.constLast(), (OverlayOrigin{10, 20}));
    EXPECT_NE(settings.getString(key), QStringLiteral("10.0,20.0"));
  } else {
    EXPECT_TRUE(overlayPort.origins.isEmpty());                       // nothing read
    EXPECT_EQ(settings.getString(key), QStringLiteral("10.0,20.0"));  // nothing written
  }
}

INSTANTIATE_TEST_SUITE_P(Hosts, OverlayOriginKeeperTest,
                         ::testing::Values(OriginKeeperCase{"macos", HostPlatform::macos, false},
                                           OriginKeeperCase{"linux", HostPlatform::linux, false},
                                           OriginKeeperCase{"other", HostPlatform::other, true}),
                         [](const ::testing::TestParamInfo<OriginKeeperCase>& info) {
                           // Becomes part of the test's name, so GoogleTest accepts only letters,
                           // digits and underscores in it.
                           return info.param.name;
                         });

// One watermark as found in the settings and as expected after construction. In stored, nullopt
// stands for no value, while the "empty" case holds a null QString inside a filled optional.
struct WatermarkCase {
  const char* name;
  std::optional<QString> stored;
  std::optional<QString> after;
  bool warned;
};

class CharCountWatermarkTest : public CoordinatorFixture,
                               public ::testing::WithParamInterface<WatermarkCase> {};

TEST_P(CharCountWatermarkTest, IsKeptOrReplacedByTheCurrentSecond) {
  const WatermarkCase& c = GetParam();
  // Has to come before build(), which settles the watermark during construction.
  settings.setString(kWatermarkKey, c.stored);
  // The clock then reads 2024-01-01T00:00:01.500Z, and the replacement is written as 00:00:01Z:
  // cut to the whole second, not rounded up to 00:00:02Z.
  clock.advance(std::chrono::milliseconds(1500));  // a fraction to cut off
  CapturedLog log(LogLevel::info);
  build();
  EXPECT_EQ(settings.getString(kWatermarkKey), c.after);
  // Only text that is present but unreadable is warned about; a missing or empty value is replaced
  // without this line.
  EXPECT_EQ(log.lines().filter(QStringLiteral("is not ISO-8601")).size(), c.warned ? 1 : 0);
  EXPECT_TRUE(fakes.uploads->hooks.charCountWatermark);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CharCountWatermarkTest,
    ::testing::Values(
        WatermarkCase{"valid", QStringLiteral("2023-05-06T07:08:09Z"),
                      QStringLiteral("2023-05-06T07:08:09Z"), false},
        WatermarkCase{"missing", std::nullopt, QStringLiteral("2024-01-01T00:00:01Z"), false},
        WatermarkCase{"empty", QString(), QStringLiteral("2024-01-01T00:00:01Z"), false},
        WatermarkCase{"garbage", QStringLiteral("yesterday"),
                      QStringLiteral("2024-01-01T00:00:01Z"), true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::test
