// The seven small adapters against scripted native answers: what each sends and how it reads
// the answer.

#include <gtest/gtest.h>

#include "bridge/src/adapters/platform_app_paths.h"
#include "bridge/src/adapters/platform_audio_transcoder.h"
#include "bridge/src/adapters/platform_foreground_context.h"
#include "bridge/src/adapters/platform_permissions.h"
#include "bridge/src/adapters/platform_reminders.h"
#include "bridge/src/adapters/platform_system_info.h"
#include "bridge/src/adapters/platform_text_delivery.h"
#include "bridge/src/channel/orvane_platform.h"
#include "core/src/ports/native_transcode_exception.h"
#include "core/src/ports/orvane_platform_exception.h"
#include "tests/support/await_task.h"
#include "tests/support/qt_printers.h"
#include "tests/support/ui/scripted_native_side.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;

// Tests the adapters between the application's ports and the native side by scripting the native
// half. A test scripts an answer or a failure under a method name, builds an adapter over the
// shared platform object, awaits the returned task, and compares the decoded result and often the
// arguments that were sent. Scripting the same method again changes what the next call gets, so
// one adapter can be taken through several answers in a row. The suites that do not use this
// fixture skip the channel and call the decoding functions directly on maps or words. The platform
// is built from the native side's messenger, so the native side is declared first and destroyed
// last.
class SmallAdaptersTest : public ::testing::Test {
 protected:
  test::ScriptedNativeSide native;
  OrvanePlatform platform{native.applicationMessenger()};
};

// --- system information -------------------------------------------------------------------

struct PlatformCase {
  const char* word;
  HostPlatform expected;
};

class SystemInfoPlatforms : public ::testing::TestWithParam<PlatformCase> {};

TEST_P(SystemInfoPlatforms, ReadThePlatformWord) {
  // The second map, the build configuration, is empty because the platform word comes from the
  // first one alone; no native call is made here.
  const auto info = PlatformSystemInfo::fromAnswers(
      EncodableMap{{"platform", QString::fromLatin1(GetParam().word)}}, {});
  EXPECT_EQ(info->platform(), GetParam().expected);
}

// A word that names none of the known platforms, such as "beos", reads as other instead of
// failing.
INSTANTIATE_TEST_SUITE_P(Words, SystemInfoPlatforms,
                         ::testing::Values(PlatformCase{"linux", HostPlatform::linux},
                                           PlatformCase{"macos", HostPlatform::macos},
                                           PlatformCase{"windows", HostPlatform::windows},
                                           PlatformCase{"beos", HostPlatform::other},
                                           PlatformCase{"", HostPlatform::other}));

struct VersionCase {
  const char* name;
  EncodableValue version;
  QString expected;
};

class BuildConfigVersions : public ::testing::TestWithParam<VersionCase> {};

// The same value goes in under both keys, so the version and the build number are held to one
// rule.
TEST_P(BuildConfigVersions, BlankIsUnknown) {
  const ClientBuildConfig build = clientBuildConfigFromMap(
      EncodableMap{{"appVersion", GetParam().version}, {"buildNumber", GetParam().version}});
  EXPECT_EQ(build.appVersion, GetParam().expected);
  EXPECT_EQ(build.buildNumber, GetParam().expected);
  // An absent telemetry address stays empty as an optional; unlike the two version fields it gets
  // no "unknown" text in its place.
  EXPECT_EQ(build.telemetryBaseUrl, std::nullopt);
}

// Whitespace counts as blank, yet a value that is not blank keeps its spaces: "  \n" gives
// "unknown" while " 3.1 " comes back unchanged. The number 7 is turned into the text "7". The case
// name becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Versions, BuildConfigVersions,
    ::testing::Values(VersionCase{"missing", EncodableValue(), QStringLiteral("unknown")},
                      VersionCase{"blank", QStringLiteral("  \n"), QStringLiteral("unknown")},
                      VersionCase{"kept_untrimmed", QStringLiteral(" 3.1 "),
                                  QStringLiteral(" 3.1 ")},
                      VersionCase{"number", 7, QStringLiteral("7")}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

TEST_F(SmallAdaptersTest, SystemInfoLoadsBothAnswers) {
  // No osVersion is given, which has to read as an empty string and not stop the load.
  native.answer("systemInfo", EncodableMap{{"platform", "linux"},
                                           {"displayName", "box"},
                                           {"launchModifierHeld", true},
                                           {"hostKind", "shipping"}});
  // The buildNumber is left out on purpose, so its fallback is seen next to values that are
  // present.
  native.answer("buildConfig", EncodableMap{{"apiBaseUrl", "https://api.example"},
                                            {"releaseBuild", true},
                                            {"appVersion", "3.1.0"},
                                            {"telemetryBaseUrl", "https://t.example"}});
  const auto info = awaitTask(PlatformSystemInfo::load(platform));
  EXPECT_EQ(info->platform(), HostPlatform::linux);
  EXPECT_EQ(info->displayName(), QStringLiteral("box"));
  EXPECT_EQ(info->osVersion(), QString());
  EXPECT_TRUE(info->launchModifierHeld());
  EXPECT_TRUE(info->build().releaseBuild);
  EXPECT_EQ(info->build().buildNumber, QStringLiteral("unknown"));
  EXPECT_EQ(info->build().telemetryBaseUrl, QStringLiteral("https://t.example"));
  // The list is compared in order: load asks for the system information first and for the build
  // configuration second, once each.
  EXPECT_EQ(native.methodsCalled(), (QStringList{"systemInfo", "buildConfig"}));
}

// The failure is scripted on the buildConfig call, and load must throw it on to the caller rather
// than return information with default build values.
TEST_F(SmallAdaptersTest, SystemInfoFailsWhenEitherCallFails) {
  native.answer("systemInfo", EncodableMap{});
  native.fail("buildConfig", "io_failed");
  EXPECT_THROW(awaitTask(PlatformSystemInfo::load(platform)), OrvanePlatformException);
}

// --- app paths ----------------------------------------------------------------------------

TEST_F(SmallAdaptersTest, AppPathsReadLeniently) {
  // Three kinds of input in one answer: plain strings, a recordingsDir that is left out, and a
  // number where a path belongs, which is read as its text "5".
  native.answer("appPaths", EncodableMap{{"appDataDir", "/data"},
                                         {"collectionTempDir", "/data/c"},
                                         {"meetingUploadTempDir", 5}});
  const auto paths = awaitTask(PlatformAppPaths::load(platform));
  EXPECT_EQ(paths->appDataDir(), QStringLiteral("/data"));
  EXPECT_EQ(paths->recordingsDir(), QString());  // missing: empty, no failure
  EXPECT_EQ(paths->meetingUploadTempDir(), QStringLiteral("5"));
  awaitTask(paths->ensureDirectories());
  // The second entry comes from ensureDirectories, which sends appPaths again and no method of its
  // own.
  EXPECT_EQ(native.methodsCalled(), (QStringList{"appPaths", "appPaths"}));
}

// --- permissions --------------------------------------------------------------------------

TEST(PermissionWords, MapToStatuses) {
  EXPECT_EQ(permissionStatusFromWord("authorized"), PermissionStatus::authorized);
  EXPECT_EQ(permissionStatusFromWord("denied"), PermissionStatus::denied);
  // Words are matched with their case, so a capital letter is enough to make the status unknown.
  EXPECT_EQ(permissionStatusFromWord("Authorized"), PermissionStatus::unknown);
  EXPECT_EQ(permissionStatusFromWord("restricted"), PermissionStatus::unknown);
  EXPECT_EQ(permissionStatusFromWord(""), PermissionStatus::unknown);
}

// Why the microphone cannot record is read by its word, and only while it is not authorized.
TEST(PermissionWords, TheMicrophonesReasonIsReadByName) {
  // Each row holds the status word, the reason sent with it and the issue expected. The reason
  // must match in case and be a string: "Refused" and the bool true both give none. The last row
  // pairs a valid reason with an authorized microphone, and the reason is dropped.
  const QList<std::tuple<EncodableValue, EncodableValue, MicrophoneIssue>> rows{
      {"unknown", "soundServerUnavailable", MicrophoneIssue::soundServerUnavailable},
      {"denied", "noInputDevice", MicrophoneIssue::noInputDevice},
      {"denied", "refused", MicrophoneIssue::refused},
      {"denied", "Refused", MicrophoneIssue::none},
      {"denied", EncodableValue(), MicrophoneIssue::none},
      {"denied", true, MicrophoneIssue::none},
      {"authorized", "refused", MicrophoneIssue::none}};
  for (const auto& [status, reason, expected] : rows) {
    EncodableMap map{{"microphone", status}};
    // A null in the table means the key is left out of the map altogether, so that row covers an
    // answer that gives no reason.
    if (!reason.isNull())
      map.insert(QStringLiteral("microphoneReason"), reason);
    EXPECT_EQ(permissionSnapshotFromMap(map).microphoneIssue, expected);
  }
}

TEST_F(SmallAdaptersTest, PermissionsSnapshotRequestAndSettings) {
  native.answer("permissionSnapshot", EncodableMap{{"microphone", "notDetermined"},
                                                   {"inputInjection", "authorized"},
                                                   {"systemAudioCapture", "denied"}});
  native.answer("requestPermission", EncodableMap{{"status", "denied"}});
  native.answer("openPermissionSettings", EncodableMap{});
  PlatformPermissions permissions(platform);
  // Only two fields are set. The rest keep their defaults, so the comparison also requires a
  // microphone answered as notDetermined, with no reason given, to read the same as a default
  // snapshot.
  PermissionSnapshot expected;
  expected.inputInjection = PermissionStatus::authorized;
  expected.systemAudioCapture = PermissionStatus::denied;
  EXPECT_EQ(awaitTask(permissions.snapshot()), expected);
  EXPECT_EQ(awaitTask(permissions.request(PermissionKind::microphone)), PermissionStatus::denied);
  awaitTask(permissions.openSettings(PermissionKind::systemAudioCapture));
  // The list has one entry for each call, so this checks both the kind that was sent and that the
  // request went out once.
  EXPECT_EQ(native.argumentsOf("requestPermission"),
            (QList<EncodableValue>{EncodableMap{{"kind", "microphone"}}}));
  EXPECT_EQ(native.argumentsOf("openPermissionSettings"),
            (QList<EncodableValue>{EncodableMap{{"kind", "systemAudioCapture"}}}));
}

// --- text delivery ------------------------------------------------------------------------

struct OutcomeCase {
  const char* word;
  TextDeliveryOutcome expected;
};

// The fixture already derives from the test base class, so the parameter is added through
// WithParamInterface; TestWithParam would bring in that base a second time.
class PasteOutcomes : public SmallAdaptersTest,
                      public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(PasteOutcomes, ReadTheOutcomeWord) {
  native.answer("pasteIntoForeground",
                EncodableMap{{"outcome", QString::fromLatin1(GetParam().word)}, {"detail", "x"}});
  PlatformTextDelivery delivery(platform);
  EXPECT_EQ(awaitTask(delivery.pasteIntoForeground("hi")).outcome, GetParam().expected);
  // The caller passes only the text. The adapter adds the settle delay of 120 and sends
  // expectedAppId as an explicit null instead of leaving the key out.
  EXPECT_EQ(native.argumentsOf("pasteIntoForeground"),
            (QList<EncodableValue>{EncodableMap{
                {"text", "hi"}, {"settleDelayMs", 120}, {"expectedAppId", EncodableValue()}}}));
}

// An outcome word the adapter does not know, here "superseded", counts as failed, so it can never
// pass for a delivery.
INSTANTIATE_TEST_SUITE_P(
    Words, PasteOutcomes,
    ::testing::Values(OutcomeCase{"delivered", TextDeliveryOutcome::delivered},
                      OutcomeCase{"unconfirmed", TextDeliveryOutcome::unconfirmed},
                      OutcomeCase{"permissionMissing", TextDeliveryOutcome::permissionMissing},
                      OutcomeCase{"failed", TextDeliveryOutcome::failed},
                      OutcomeCase{"superseded", TextDeliveryOutcome::failed}));

TEST_F(SmallAdaptersTest, CopyingWritesTheClipboard) {
  native.answer("clipboardWrite", EncodableMap{});
  PlatformTextDelivery delivery(platform);
  awaitTask(delivery.copyToClipboard(""));
  EXPECT_EQ(native.argumentsOf("clipboardWrite"),
            (QList<EncodableValue>{EncodableMap{{"text", ""}}}));
  // Copying returns no outcome value, so a native error has to reach the caller as an exception.
  native.fail("clipboardWrite", "clipboard_failed", "pasteboard rejected the string");
  EXPECT_THROW(awaitTask(delivery.copyToClipboard("x")), OrvanePlatformException);
}

// --- foreground ---------------------------------------------------------------------------

TEST_F(SmallAdaptersTest, ForegroundCurrentAndChanges) {
  // The processPath has no place in the expected value; extra keys in the answer are ignored.
  native.answer("foregroundApp", EncodableMap{{"name", "XTerm"},
                                              {"appId", "XTerm"},
                                              {"isConsole", false},
                                              {"processPath", "/usr/bin/xterm"}});
  PlatformForegroundContext foreground(platform);
  EXPECT_EQ(awaitTask(foreground.current()),
            (ForegroundApp{QStringLiteral("XTerm"), QStringLiteral("XTerm"), false}));
  // A null answer means no application is in front, and it reads as an empty optional, not as an
  // error.
  native.answer("foregroundApp", EncodableValue());
  EXPECT_EQ(awaitTask(foreground.current()), std::nullopt);

  std::vector<std::optional<ForegroundApp>> seen;
  QObject::connect(&foreground, &ForegroundContext::changed,
                   [&seen](const std::optional<ForegroundApp>& app) { seen.push_back(app); });
  // The send is itself the condition: it is repeated until the native side reports that the event
  // was taken, since listening may not have begun yet. The event that got through is the first of
  // the two counted below.
  awaitTask(test::waitUntil([&] {
    return native.sendEvent(EncodableMap{{"type", "foregroundChanged"}, {"app", EncodableValue()}});
  }));
  // The answer leaves out isConsole, which must then read as false.
  ASSERT_TRUE(
      native.sendEvent(EncodableMap{{"type", "foregroundChanged"},
                                    {"app", EncodableMap{{"name", "kitty"}, {"appId", "kitty"}}}}));
  // Events arrive asynchronously, so both must be in before the elements are read by index.
  awaitTask(test::waitUntil([&] { return seen.size() == 2; }));
  EXPECT_EQ(seen[0], std::nullopt);
  EXPECT_EQ(seen[1], (ForegroundApp{QStringLiteral("kitty"), QStringLiteral("kitty"), false}));

  awaitTask(foreground.dispose());
  // The send still succeeds after dispose, so the channel itself is still listening; what must
  // stop is the adapter passing changes on.
  ASSERT_TRUE(
      native.sendEvent(EncodableMap{{"type", "foregroundChanged"}, {"app", EncodableValue()}}));
  awaitTask(foreground.current());  // a round trip behind the event
  EXPECT_EQ(seen.size(), 2u);
}

// --- reminders ----------------------------------------------------------------------------

struct TimeCase {
  const char* name;
  qint64 micros;
  const char* expected;
};

class ReminderTimes : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ReminderTimes, AreUtcWithMilliseconds) {
  EXPECT_EQ(reminderTimeToWire(instantFromMicros(GetParam().micros)),
            QString::fromLatin1(GetParam().expected));
}

// Microseconds are written only when they are not zero: 250000 past the second gives ".250Z",
// 250017 gives ".250017Z". The value -1 must round down to the last second of 1969, not towards
// zero. The LL suffix keeps the multiplication in 64 bits.
INSTANTIATE_TEST_SUITE_P(
    Times, ReminderTimes,
    ::testing::Values(
        // 09:30 in a zone eight hours ahead of UTC is 01:30 UTC; an Instant carries no zone.
        TimeCase{"whole_second", 1740792600LL * 1000000, "2025-03-01T01:30:00.000Z"},
        TimeCase{"milliseconds", 1740792600LL * 1000000 + 250000, "2025-03-01T01:30:00.250Z"},
        TimeCase{"microseconds", 1740792600LL * 1000000 + 250017, "2025-03-01T01:30:00.250017Z"},
        TimeCase{"before_the_epoch", -1, "1969-12-31T23:59:59.999999Z"}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.name); });

struct SnapshotCase {
  const char* name;
  EncodableMap answer;
  bool fails;
};

class ReminderSnapshots : public ::testing::TestWithParam<SnapshotCase> {};

// Rows that do not fail all meet the same fixed expectation, "a" and "b" pending and nothing
// delivered, so a new passing row must carry that content or bring its own expected values.
TEST_P(ReminderSnapshots, AreReadStrictly) {
  if (GetParam().fails) {
    EXPECT_THROW(reminderSnapshotFromMap(GetParam().answer), WireTypeException);
    return;
  }
  const ReminderSnapshot snapshot = reminderSnapshotFromMap(GetParam().answer);
  EXPECT_EQ(snapshot.pending, (QSet<QString>{"a", "b"}));
  EXPECT_TRUE(snapshot.delivered.isEmpty());
}

// Nothing is converted or filled in here: a missing list, a string in place of a list and a single
// number among the ids each reject the whole answer. The app paths, by contrast, turn a number
// into text.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReminderSnapshots,
    ::testing::Values(
        SnapshotCase{
            "lists", {{"pending", EncodableList{"a", "b"}}, {"delivered", EncodableList{}}}, false},
        SnapshotCase{"without_delivered", {{"pending", EncodableList{}}}, true},
        SnapshotCase{"not_a_list", {{"pending", "a"}, {"delivered", EncodableList{}}}, true},
        SnapshotCase{"a_number_in_the_list",
                     {{"pending", EncodableList{"a", 1}}, {"delivered", EncodableList{}}},
                     true}),
    [](const ::testing::TestParamInfo<SnapshotCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(SmallAdaptersTest, RemindersCallsAndAnswers) {
  native.answer("reminderStatus", EncodableMap{{"status", "notDetermined"}});
  native.answer("reminderRequestPermission", EncodableMap{{"authorized", "true"}});
  native.answer("reminderSchedule", EncodableMap{});
  native.answer("reminderCancel", EncodableMap{});
  PlatformReminders reminders(platform);
  EXPECT_EQ(awaitTask(reminders.authorizationStatus()),
            NotificationPermissionStatus::notDetermined);
  EXPECT_FALSE(awaitTask(reminders.requestAuthorization()));  // the string "true" is no bool
  native.answer("reminderRequestPermission", EncodableMap{{"authorized", true}});
  EXPECT_TRUE(awaitTask(reminders.requestAuthorization()));
  // A status word the adapter does not know reads as unknown and does not throw.
  native.answer("reminderStatus", EncodableMap{{"status", "provisional"}});
  EXPECT_EQ(awaitTask(reminders.authorizationStatus()), NotificationPermissionStatus::unknown);
  awaitTask(reminders.schedule(instantFromMicros(1740792600LL * 1000000), "r1", "Call"));
  awaitTask(reminders.cancel("r1"));
  // The instant is sent under "at" as UTC text in the form checked by the time cases above, not as
  // a number.
  EXPECT_EQ(native.argumentsOf("reminderSchedule"),
            (QList<EncodableValue>{EncodableMap{
                {"id", "r1"}, {"title", "Call"}, {"at", "2025-03-01T01:30:00.000Z"}}}));
  EXPECT_EQ(native.argumentsOf("reminderCancel"),
            (QList<EncodableValue>{EncodableMap{{"id", "r1"}}}));
}

// --- transcoder ---------------------------------------------------------------------------

struct CodeCase {
  const char* code;
  NativeTranscodeFailure expected;
};

class TranscoderCodes : public SmallAdaptersTest, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(TranscoderCodes, BecomeFailures) {
  native.fail("transcodeToFlac", QString::fromLatin1(GetParam().code), "no");
  PlatformAudioTranscoder transcoder(platform);
  try {
    awaitTask(transcoder.transcodeToFlac("/a.caf", "/out"));
    // Without this line a call that wrongly succeeds would leave the test passing, as the checks
    // sit in the catch block. Catching by hand gives access to the kind and the message.
    ADD_FAILURE() << "no failure";
  } catch (const NativeTranscodeException& failure) {
    EXPECT_EQ(failure.kind(), GetParam().expected);
    // The message carries the text of the channel's exception, so the native code and details are
    // not lost when the type changes.
    EXPECT_TRUE(failure.message().startsWith("OrvanePlatformException("))
        << failure.message().toStdString();
  }
}

// The first three codes have a kind of their own; a code without one, such as
// "audio_capture_failed", becomes unavailable.
INSTANTIATE_TEST_SUITE_P(
    Codes, TranscoderCodes,
    ::testing::Values(CodeCase{"not_supported", NativeTranscodeFailure::notSupported},
                      CodeCase{"invalid_argument", NativeTranscodeFailure::invalidArgument},
                      CodeCase{"io_failed", NativeTranscodeFailure::ioFailed},
                      CodeCase{"audio_capture_failed", NativeTranscodeFailure::unavailable}));

TEST_F(SmallAdaptersTest, TranscoderReadsTheFile) {
  // The size arrives as the string "2048" and must be read as a number, while the unknown key is
  // ignored. The last field of the expected value is 0 because the answer holds nothing for it.
  native.answer("transcodeToFlac", EncodableMap{{"filePath", "/out/a.flac"},
                                                {"durationMs", 1500},
                                                {"sizeBytes", "2048"},
                                                {"extra", true}});
  PlatformAudioTranscoder transcoder(platform);
  EXPECT_EQ(awaitTask(transcoder.transcodeToFlac("/a.caf", "/out")),
            (NativeTranscodedAudio{"/out/a.flac", 1500, 2048, 0}));
  EXPECT_EQ(
      native.argumentsOf("transcodeToFlac"),
      (QList<EncodableValue>{EncodableMap{{"sourcePath", "/a.caf"}, {"targetDirectory", "/out"}}}));
  // The native call succeeds here but names no file, which is useless to the caller. The adapter
  // raises the failure itself, so the message is its own and lacks the channel exception's prefix.
  native.answer("transcodeToFlac", EncodableMap{{"durationMs", 1}});
  try {
    awaitTask(transcoder.transcodeToFlac("/a.caf", "/out"));
    ADD_FAILURE() << "no failure";
  } catch (const NativeTranscodeException& failure) {
    EXPECT_EQ(failure.kind(), NativeTranscodeFailure::unavailable);
    EXPECT_EQ(failure.message(), QStringLiteral("transcodeToFlac answered without a filePath"));
  }
}

}  // namespace
}  // namespace orvane
