/*
 * Calls the plug-in's methods over the raw channel and checks both directions: the arguments as a
 * service receives them and the answers as the application does. A table of refusals covers bad
 * arguments and one action that fails, with a fresh harness for each row. The other tests steer
 * the in-memory services between calls by setting an outcome or a failure, or by holding a
 * delivery back. The order of statements matters in them, because some services exist only after a
 * first call and recorded calls add up over the test.
 */
#include <gtest/gtest.h>

#include <QTimeZone>
#include <system_error>

#include "engine/src/method_codec.h"

#include "tests/platform/plugin/plugin_harness.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using testing::Answer;
using testing::HostSetup;
using testing::PlatformHarness;

// Lower case and without braces, the form the reminder methods accept. The scheduler test relies
// on the lower case to show that the identifier is upper-cased for a cancel.
const char* const kId = "0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01";

// A call that must fail and the exact code and message of its failure. The two helpers below fill
// it by position, so the order of the members matters.
struct RefusalRow {
  const char* name;
  QString method;
  EncodableMap arguments;
  QString code;
  QString message;
};

// Test names show the row, not its bytes.
void PrintTo(const RefusalRow& row, std::ostream* out) {
  *out << row.name;
}

// Has no state of its own. A row needs no preparation of the services, since nearly all are turned
// down for their arguments.
class Refusals : public ::testing::TestWithParam<RefusalRow> {};

// The handler's own refusals carry empty details; the reminder handler's carry null.
TEST_P(Refusals, AnswerTheirCodeAndMessage) {
  PlatformHarness harness;
  const RefusalRow& row = GetParam();
  const Answer answer = harness.ask(row.method, row.arguments);
  // On failure the actual code and message are printed, since the expectation itself only yields
  // true or false.
  EXPECT_TRUE(answer.isError(row.code, row.message))
      << answer.error.code.toStdString() << ": " << answer.error.message.toStdString();
  // Looks at the method's name, not the row's, so a row for a new reminder method is judged by the
  // right rule without further work.
  const bool reminder = row.method.startsWith("reminder");
  EXPECT_EQ(answer.error.details, reminder ? EncodableValue() : EncodableValue(EncodableMap{}));
}

// For calls turned down because of their arguments, whichever service they are meant for.
RefusalRow invalid(const char* name, QString method, EncodableMap arguments, QString message) {
  return {name, std::move(method), std::move(arguments), "invalid_argument", std::move(message)};
}
// A wrong value type has its own code, although it is an argument too. In the same settings calls
// a missing key is still invalid_argument, so the choice of helper matters.
RefusalRow settings(const char* name, QString method, EncodableMap arguments, QString message) {
  return {name, std::move(method), std::move(arguments), "settings_failed", std::move(message)};
}

// Text of nothing but spaces or tabs counts as missing, and a number is not converted to text.
// Kinds, value types and the .wav extension must match in case. A list of writes without any map
// is refused as a whole, while one that mixes a map and a string is told that every entry must be
// an object. A reminder time needs seconds, a zone and a real date: 2099-02-30 has the right shape
// but no such day exists. Ten fraction digits are too many, while the six used in the scheduler
// test are accepted.
INSTANTIATE_TEST_SUITE_P(
    Rows, Refusals,
    ::testing::Values(
        invalid("reveal_without_path", "revealInFileManager", {}, "path is required"),
        invalid("reveal_blank_path", "revealInFileManager", {{"path", "  "}}, "path is required"),
        invalid("open_empty_url", "openUrl", {{"url", ""}}, "url is required"),
        invalid("save_without_name", "saveTextFile", {{"text", "x"}}, "suggestedName is required"),
        invalid("save_without_text", "saveTextFile", {{"suggestedName", "a.txt"}},
                "text is required"),
        invalid("save_text_not_a_string", "saveTextFile", {{"suggestedName", "a"}, {"text", 3}},
                "text is required"),
        invalid("request_kind_in_other_case", "requestPermission", {{"kind", "Microphone"}},
                "unknown permission kind"),
        invalid("open_settings_without_kind", "openPermissionSettings", {},
                "unknown permission kind"),
        invalid("clipboard_text_not_a_string", "clipboardWrite", {{"text", 1}}, "text is required"),
        invalid("paste_without_text", "pasteIntoForeground", {{"settleDelayMs", 1}},
                "text is required"),
        invalid("snapshot_with_a_number", "settingsSnapshot", {{"keys", EncodableList{"a", 1}}},
                "keys must be a non-empty list of strings"),
        invalid("snapshot_empty", "settingsSnapshot", {{"keys", EncodableList{}}},
                "keys must be a non-empty list of strings"),
        invalid("snapshot_without_keys", "settingsSnapshot", {},
                "keys must be a non-empty list of strings"),
        invalid("set_without_key", "settingsSet", {{"type", "string"}}, "key is required"),
        settings("set_without_type", "settingsSet", {{"key", "a"}},
                 "type must be one of string/bool/int/double"),
        settings("set_type_in_other_case", "settingsSet", {{"key", "a"}, {"type", "Bool"}},
                 "type must be one of string/bool/int/double"),
        invalid("remove_blank_key", "settingsRemove", {{"key", " "}}, "key is required"),
        invalid("write_without_writes", "settingsWrite", {}, "writes must be a non-empty list"),
        invalid("write_strings_only", "settingsWrite", {{"writes", EncodableList{"a"}}},
                "writes must be a non-empty list"),
        invalid("write_map_and_string", "settingsWrite",
                {{"writes", EncodableList{EncodableMap{{"key", "a"}}, "b"}}},
                "every entry of writes must be an object"),
        invalid("write_second_without_key", "settingsWrite",
                {{"writes",
                  EncodableList{EncodableMap{{"key", "a"}}, EncodableMap{{"type", "string"}}}}},
                "every write needs a key"),
        settings("write_unknown_type", "settingsWrite",
                 {{"writes", EncodableList{EncodableMap{{"key", "a"}, {"type", "text"}}}}},
                 "type must be one of string/bool/int/double (key a)"),
        invalid("transcode_without_source", "transcodeToFlac", {{"targetDirectory", "/t"}},
                "sourcePath is required"),
        invalid("transcode_blank_target", "transcodeToFlac",
                {{"sourcePath", "/a.wav"}, {"targetDirectory", " \t"}},
                "targetDirectory is required"),
        invalid("system_audio_without_path", "systemAudioStart", {}, "path is required"),
        invalid("system_audio_upper_case_extension", "systemAudioStart", {{"path", "/t/a.WAV"}},
                "path must be a non-empty .wav path"),
        invalid("channel_without_beta", "updaterChannelDidChange", {}, "betaEnabled is required"),
        invalid("status_item_without_symbol", "statusItemApply", {}, "symbolName is required"),
        invalid("status_item_menu_map", "statusItemApply",
                {{"symbolName", "waveform"}, {"menu", EncodableMap{}}}, "menu must be a list"),
        invalid("app_menu_empty", "appMenuApply", {{"items", EncodableMap{}}},
                "items must be a non-empty map of strings"),
        invalid("app_menu_list", "appMenuApply", {{"items", EncodableList{"a"}}},
                "items must be a non-empty map of strings"),
        invalid("language_missing", "setNativeUiLanguage", {}, "language is required"),
        invalid("language_unknown", "setNativeUiLanguage", {{"language", "fr"}},
                "language must be one of zh-Hans/en/system, got \"fr\""),
        invalid("reminder_id_number", "reminderCancel", {{"id", 5}}, "Invalid reminder ID"),
        invalid("reminder_id_braced", "reminderCancel",
                {{"id", "{0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9f01}"}}, "Invalid reminder ID"),
        invalid("reminder_id_not_hex", "reminderSchedule",
                {{"id", "0b7e2f1c-5a8d-4c3e-9f10-2b6a7d8e9fzz"}, {"title", "t"}, {"at", "x"}},
                "Invalid reminder ID"),
        invalid("reminder_without_title", "reminderSchedule",
                {{"id", kId}, {"at", "2099-01-02T03:04:05Z"}}, "Title and time required"),
        invalid("reminder_time_number", "reminderSchedule",
                {{"id", kId}, {"title", "t"}, {"at", 5}}, "Title and time required"),
        invalid("reminder_time_without_zone", "reminderSchedule",
                {{"id", kId}, {"title", "t"}, {"at", "2099-01-02T03:04:05"}},
                "Invalid reminder time"),
        invalid("reminder_time_with_space_no_seconds", "reminderSchedule",
                {{"id", kId}, {"title", "t"}, {"at", "2099-01-02 03:04Z"}},
                "Invalid reminder time"),
        invalid("reminder_time_ten_fraction_digits", "reminderSchedule",
                {{"id", kId}, {"title", "t"}, {"at", "2099-01-02T03:04:05.1234567890Z"}},
                "Invalid reminder time"),
        invalid("reminder_time_not_a_date", "reminderSchedule",
                {{"id", kId}, {"title", "t"}, {"at", "2099-02-30T03:04:05Z"}},
                "Invalid reminder time"),
        RefusalRow{"reminder_settings_not_opened",
                   "reminderOpenSettings",
                   {},
                   "io_failed",
                   "Could not open notification settings"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ServiceRowsTest, PathsAndTextsReachTheServicesUntrimmed) {
  PlatformHarness harness;
  // Trimming serves only to find blank arguments. The spaces at both ends of this path, and the
  // one after the address below, must arrive in the service as sent.
  harness.ask("revealInFileManager", EncodableMap{{"path", " /tmp/a b "}});
  harness.ask("openUrl", EncodableMap{{"url", "https://example.com/x "}});
  EXPECT_EQ(harness.services.system->calls,
            (QStringList{"reveal: /tmp/a b ", "openUrl:https://example.com/x "}));
}

TEST(ServiceRowsTest, ThrownSystemErrorsCarryTheirNumber) {
  PlatformHarness harness;
  // A system_error has no channel code of its own, so it becomes io_failed and its error number
  // goes into the details.
  harness.services.system->revealFailure =
      std::make_exception_ptr(std::system_error(ENOENT, std::generic_category(), "reveal"));
  const Answer reveal = harness.ask("revealInFileManager", EncodableMap{{"path", "/nope"}});
  EXPECT_EQ(reveal.error.code, "io_failed");
  EXPECT_EQ(reveal.error.details, EncodableValue(EncodableMap{{"platformCode", ENOENT}}));

  // An error that already has a code for the channel keeps both its code and its message.
  harness.services.system->openFailure =
      std::make_exception_ptr(OrvaneChannelError("invalid_argument", "not a URL: x"));
  EXPECT_TRUE(harness.ask("openUrl", EncodableMap{{"url", "x"}})
                  .isError("invalid_argument", "not a URL: x"));

  // No folders are set yet, so the request fails; after the assignment below the same request
  // returns the map as it was given.
  EXPECT_TRUE(
      harness.ask("appPaths").isError("io_failed", "no application folders are configured"));
  harness.services.system->paths = EncodableMap{{"appDataDir", "/d"}};
  EXPECT_EQ(harness.ask("appPaths").value, EncodableValue(EncodableMap{{"appDataDir", "/d"}}));
}

TEST(ServiceRowsTest, SaveAnswersThePathNullOrTheWriteFailure) {
  PlatformHarness harness;
  // The text is empty on purpose: it is valid content for a file, whereas a missing text is
  // refused in the table above.
  const EncodableMap arguments{{"suggestedName", "notes.txt"}, {"text", ""}};
  // With no outcome set, the call still succeeds and says so with a null path. The key stays in
  // the answer.
  EXPECT_EQ(harness.ask("saveTextFile", arguments).value,
            EncodableValue(EncodableMap{{"path", EncodableValue()}}));
  // The optional is spelled out because this member can hold either an optional path or an error,
  // as it does further down.
  harness.services.system->saveOutcome = std::optional<QString>("/home/u/notes.txt");
  EXPECT_EQ(harness.ask("saveTextFile", arguments).value,
            EncodableValue(EncodableMap{{"path", "/home/u/notes.txt"}}));
  harness.services.system->saveOutcome =
      OrvaneChannelError("io_failed", "could not write /x: No space left on device");
  const Answer failed = harness.ask("saveTextFile", arguments);
  EXPECT_TRUE(failed.isError("io_failed", "could not write /x: No space left on device"));
  // This error was built without a number, so there is no platformCode and the details are an
  // empty map.
  EXPECT_EQ(failed.error.details, EncodableValue(EncodableMap{}));
  // One call for each request, the failing one included, so the failure came from the service and
  // not from a check before it.
  EXPECT_EQ(harness.services.system->calls.size(), 3);
}

TEST(ServiceRowsTest, PermissionsAnswerTheirStatuses) {
  PlatformHarness harness;
  // Only one status is set. The other three are still listed in the answer, as unknown, so the
  // application can count on all four keys.
  harness.services.permissions->statuses["microphone"] = "authorized";
  // The maps are compared whole, which also shows that microphoneReason is absent when there is no
  // reason.
  EXPECT_EQ(harness.ask("permissionSnapshot").value,
            EncodableValue(EncodableMap{{"microphone", "authorized"},
                                        {"inputInjection", "unknown"},
                                        {"globalKeyObservation", "unknown"},
                                        {"systemAudioCapture", "unknown"}}));
  EXPECT_EQ(harness.ask("requestPermission", EncodableMap{{"kind", "microphone"}}).value,
            EncodableValue(EncodableMap{{"status", "authorized"}}));
}

// The snapshot names the machine's reason when the microphone cannot record, beside the four
// statuses the channel always carried.
TEST(ServiceRowsTest, ThePermissionSnapshotSaysWhyTheMicrophoneCannotRecord) {
  PlatformHarness harness;
  harness.services.permissions->statuses["microphone"] = "unknown";
  // A reason adds a fifth key and leaves the status beside it as it was.
  harness.services.permissions->reasons["microphone"] = "soundServerUnavailable";
  EXPECT_EQ(harness.ask("permissionSnapshot").value,
            EncodableValue(EncodableMap{{"microphone", "unknown"},
                                        {"inputInjection", "unknown"},
                                        {"globalKeyObservation", "unknown"},
                                        {"systemAudioCapture", "unknown"},
                                        {"microphoneReason", "soundServerUnavailable"}}));
}

TEST(ServiceRowsTest, PasteReadsItsDelayAndAnswersWhenItsDeliveryEnds) {
  PlatformHarness harness;
  MemoryDeliveryService& delivery = *harness.services.delivery;
  // Pairs of the delay sent and the delay expected. Null and unreadable text give the default of
  // 120, a negative delay is raised to 0, numeric text is read as a number, and 2.9 is cut to 2
  // and not rounded to 3.
  const std::vector<std::pair<EncodableValue, qint64>> delays = {
      {EncodableValue(), 120}, {-5, 0}, {"250", 250}, {2.9, 2}, {"soon", 120}};
  for (const auto& [delay, expected] : delays) {
    EncodableMap arguments{{"text", "hi"}, {"settleDelayMs", delay}};
    harness.ask("pasteIntoForeground", arguments);
    // Each call adds a delivery, so the last one belongs to the call just made.
    EXPECT_EQ(delivery.deliveries.back().settleDelayMs, expected);
  }
  // Nothing was sent about modifiers, so this is what a call gets by default.
  EXPECT_TRUE(delivery.deliveries.back().releasesHeldModifiers);

  // Two deliveries in a row: each call is answered when its own delivery ends.
  delivery.holdDeliveries = true;
  // Shared with the callbacks, so the list still exists if a fatal check ends the test while a
  // reply is outstanding.
  auto answers = std::make_shared<QList<EncodableValue>>();
  for (const char* text : {"one", "two"}) {
    harness.engine().applicationMessenger().send(
        OrvanePlatform::kMethodChannelName,
        engine::encodeMethodCall(
            {"pasteIntoForeground", EncodableMap{{"text", text}, {"expectedAppId", "org.x"}}}),
        [answers](const QByteArray& reply) {
          // Also checks that the reply is a success: std::get throws if the envelope holds an
          // error.
          answers->append(std::get<EncodableValue>(engine::decodeEnvelope(reply)));
        });
  }
  // Both deliveries must be under way before either is finished, which shows that the second call
  // does not wait for the first to be answered.
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return delivery.held.size() == 2; }));
  EXPECT_EQ(delivery.deliveries.back().expectedAppId, QStringLiteral("org.x"));
  // Finishing one delivery must answer one call. Waiting for the count after each step keeps the
  // two answers apart.
  delivery.finishOldest({"delivered", "cgevent"});
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return answers->size() == 1; }));
  delivery.finishOldest({"failed", "superseded"});
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return answers->size() == 2; }));
  // The answers carry different outcomes, so a reply given to the wrong call would show here. The
  // failed delivery is also an ordinary value and not a channel error.
  EXPECT_EQ(*answers,
            (QList<EncodableValue>{EncodableMap{{"outcome", "delivered"}, {"detail", "cgevent"}},
                                   EncodableMap{{"outcome", "failed"}, {"detail", "superseded"}}}));
}

TEST(ServiceRowsTest, SettingsWritesReachTheServiceAsOneBatchOrNotAtAll) {
  PlatformHarness harness;
  // No value is sent at all, which must reach the service as an absent value and not as null.
  harness.ask("settingsSet", EncodableMap{{"key", "a"}, {"type", "bool"}});
  // One call, one batch. The first entry has a null type, so it arrives without a type and its
  // value 1 is dropped. The second has a type and an explicit null, which is kept as a null value.
  harness.ask(
      "settingsWrite",
      EncodableMap{
          {"writes",
           EncodableList{
               EncodableMap{{"key", "a"}, {"type", EncodableValue()}, {"value", 1}},
               EncodableMap{{"key", "b"}, {"type", "double"}, {"value", EncodableValue()}}}}});
  // The second entry has no key, so the whole call is refused. The valid entry for c must not get
  // through by itself.
  harness.ask("settingsWrite",
              EncodableMap{{"writes", EncodableList{EncodableMap{{"key", "c"}, {"type", "int"}},
                                                    EncodableMap{{"type", "int"}}}}});
  const std::vector<std::vector<OrvaneSettingsWrite>> expected = {
      {{"a", OrvaneSettingsValueType::boolean, std::nullopt}},
      {{"a", std::nullopt, std::nullopt}, {"b", OrvaneSettingsValueType::real, EncodableValue()}}};
  // Two batches for three calls: the refused one left no trace, not even an empty batch.
  EXPECT_EQ(harness.services.settings->batches, expected);

  // The service's own refusal is passed on word for word, under the settings code.
  harness.services.settings->refusal = "key is not in the snapshot whitelist: z";
  EXPECT_TRUE(harness.ask("settingsRemove", EncodableMap{{"key", "z"}})
                  .isError("settings_failed", "key is not in the snapshot whitelist: z"));
  harness.ask("settingsSynchronize");
  EXPECT_EQ(harness.services.settings->synchronizations, 1);
}

TEST(ServiceRowsTest, ATranscodeAnsweredOnTheWorkQueueReachesTheApplication) {
  PlatformHarness harness;
  // Made only to create the transcoder, which has to exist before its fields can be set; the
  // answer is ignored.
  harness.ask("transcodeToFlac", EncodableMap{{"sourcePath", "/a.wav"}, {"targetDirectory", "/o"}});
  // The service now answers from a worker thread, and the result must still get back to the
  // waiting call.
  harness.services.transcoder->answerOnWorker = true;
  harness.services.transcoder->outcome = EncodableMap{{"filePath", "/o/a.flac"}};
  EXPECT_EQ(
      harness
          .ask("transcodeToFlac", EncodableMap{{"sourcePath", "/a.wav"}, {"targetDirectory", "/o"}})
          .value,
      EncodableValue(EncodableMap{{"filePath", "/o/a.flac"}}));
  // The third argument is the error's number. It must come out as platformCode in the details,
  // even though the failure was reported from the worker.
  harness.services.transcoder->outcome = OrvaneChannelError("io_failed", "write failed", 28);
  const Answer failed = harness.ask(
      "transcodeToFlac", EncodableMap{{"sourcePath", "/a.wav"}, {"targetDirectory", "/o"}});
  EXPECT_TRUE(failed.isError("io_failed", "write failed"));
  EXPECT_EQ(failed.error.details, EncodableValue(EncodableMap{{"platformCode", 28}}));
}

TEST(ServiceRowsTest, SystemAudioPassesTheServicesAnswersThrough) {
  PlatformHarness harness;
  // Cancelling with no session running is not an error and gives an empty map. This first call
  // also makes the service.
  EXPECT_EQ(harness.ask("systemAudioCancel").value, EncodableValue(EncodableMap{}));
  // Stopping, unlike cancelling, needs a session, since its answer has to name the recorded file.
  EXPECT_TRUE(harness.ask("systemAudioStop")
                  .isError("audio_capture_failed", "no system-audio session is running"));
  harness.ask("systemAudioCancel");
  // Set before the first start, so that the service agrees to open a session.
  harness.services.systemAudio->available = true;
  // The leading space is deliberate: the path is accepted and must be kept as sent. It also makes
  // this path different from the one in the second start.
  EXPECT_EQ(harness.ask("systemAudioStart", EncodableMap{{"path", " /t/s.wav"}}).value,
            EncodableValue(EncodableMap{{"sampleRate", 16000}, {"channels", 1}}));
  EXPECT_TRUE(harness.ask("systemAudioStart", EncodableMap{{"path", "/t/s.wav"}})
                  .isError("audio_capture_failed", "a system-audio session is already running"));
  // The answer has the space in front, so it names the first session's file. The refused second
  // start did not replace it.
  EXPECT_EQ(harness.ask("systemAudioStop").value.toMap().value("filePath"),
            EncodableValue(" /t/s.wav"));
}

TEST(ServiceRowsTest, ShellRequestsReachTheShell) {
  PlatformHarness harness;
  // A null menu counts as no menu and becomes an empty list, while a map is refused in the table
  // above. The text yes is read as true for recording.
  harness.ask("statusItemApply", EncodableMap{{"symbolName", "waveform"},
                                              {"menu", EncodableValue()},
                                              {"recording", "yes"},
                                              {"tooltip", "Orvane"}});
  const StatusItemRequest expected{"waveform", QStringLiteral("Orvane"), true, false, {}};
  EXPECT_EQ(harness.services.appShell->statusItem, expected);
  // A refusal by the shell itself is reported as invalid_argument, the same code as for arguments
  // the plug-in turns down.
  harness.services.appShell->statusItemRefusal = "menu entry 0 has no id";
  EXPECT_TRUE(harness.ask("statusItemApply", EncodableMap{{"symbolName", "waveform"}})
                  .isError("invalid_argument", "menu entry 0 has no id"));
  // The refused request must leave the earlier status item in place.
  EXPECT_EQ(harness.services.appShell->statusItem, expected);
  harness.ask("setNativeUiLanguage", EncodableMap{{"language", "zh-Hans"}});
  EXPECT_EQ(harness.services.appShell->language, "zh-Hans");
  EXPECT_EQ(harness.ask("windowChromeState").value,
            EncodableValue(EncodableMap{{"hasRestoredMainFrame", false}}));
}

TEST(ServiceRowsTest, RemindersReachTheSchedulerWithTheirIdentifierAndTime) {
  HostSetup setup;
  // The display name is a number here, so it cannot be used and the default name is expected
  // further down.
  setup.bundleInformation = EncodableMap{{"CFBundleDisplayName", 3}};
  PlatformHarness harness(setup);
  // The title is a single space and is accepted, although a missing title is refused. The
  // identifier is in upper case and the time has an offset and six fraction digits, all of which
  // are valid.
  EXPECT_EQ(
      harness
          .ask("reminderSchedule", EncodableMap{{"id", "1B7E2F1C-5A8D-4C3E-9F10-2B6A7D8E9F01"},
                                                {"title", " "},
                                                {"at", "2099-01-02T03:04:05.123456+08:00"}})
          .value,
      EncodableValue(EncodableMap{}));
  harness.ask("reminderSchedule",
              EncodableMap{{"id", kId}, {"title", "t"}, {"at", "2099-01-02T03:04:05Z"}});
  MemoryReminderScheduler& scheduler = *harness.services.reminders;
  // Guards the indexed access below and shows that both calls got through to the scheduler.
  ASSERT_EQ(scheduler.scheduled.size(), 2);
  // The time is converted to UTC and cut to milliseconds: 03:04:05.123456 at eight hours ahead is
  // 19:04:05.123 on the day before, 1 January.
  EXPECT_EQ(scheduler.scheduled[0].at,
            QDateTime(QDate(2099, 1, 1), QTime(19, 4, 5, 123), QTimeZone::utc()));
  EXPECT_EQ(scheduler.scheduled[0].appName, "Orvane");
  // Compared as a QUuid, so the case of the letters plays no part here.
  EXPECT_EQ(scheduler.scheduled[1].id, QUuid::fromString(QString::fromLatin1(kId)));

  harness.ask("reminderCancel", EncodableMap{{"id", kId}});
  // A cancel hands over text and not a QUuid, so its form matters: upper case and no braces,
  // although the call used lower case.
  EXPECT_EQ(scheduler.cancelled, QStringList{QString::fromLatin1(kId).toUpper()});
  // Only the first reminder is still pending, since the second was cancelled just above.
  EXPECT_EQ(harness.ask("reminderSnapshot").value,
            EncodableValue(
                EncodableMap{{"pending", EncodableList{"1B7E2F1C-5A8D-4C3E-9F10-2B6A7D8E9F01"}},
                             {"delivered", EncodableList{}}}));

  // The message is set by the test and must travel back unchanged. The arguments below are well
  // formed, so the plug-in's own checks let them pass and the refusal is the scheduler's.
  scheduler.scheduleFailure = "A title and future reminder time are required";
  const Answer refused =
      harness.ask("reminderSchedule",
                  EncodableMap{{"id", kId}, {"title", "t"}, {"at", "2000-01-01T00:00:00Z"}});
  EXPECT_TRUE(refused.isError("io_failed", "A title and future reminder time are required"));
  // Null and not an empty map, as for the other reminder refusals.
  EXPECT_EQ(refused.error.details, EncodableValue());

  // The status call answers with this text, while the permission request answers with a boolean.
  scheduler.status = "authorized";
  EXPECT_EQ(harness.ask("reminderStatus").value,
            EncodableValue(EncodableMap{{"status", "authorized"}}));
  EXPECT_EQ(harness.ask("reminderRequestPermission").value,
            EncodableValue(EncodableMap{{"authorized", true}}));
  // A request that fails is an error. It must not be mistaken for a permission that was refused,
  // which would be a value.
  scheduler.requestFailure = "the notification service did not answer";
  EXPECT_TRUE(harness.ask("reminderRequestPermission")
                  .isError("io_failed", "the notification service did not answer"));
}

// The counterpart to the unusable name in the test above: a name given as text is what the
// reminder carries.
TEST(ServiceRowsTest, TheRemindersApplicationNameComesFromTheBuildInformation) {
  HostSetup setup;
  setup.bundleInformation = EncodableMap{{"CFBundleDisplayName", "Kolvar"}};
  PlatformHarness harness(setup);
  harness.ask("reminderSchedule",
              EncodableMap{{"id", kId}, {"title", "t"}, {"at", "2099-01-02T03:04:05Z"}});
  // The scheduler has been used by now, so its pointer is set; the count guards the access to the
  // first entry.
  ASSERT_EQ(harness.services.reminders->scheduled.size(), 1);
  EXPECT_EQ(harness.services.reminders->scheduled[0].appName, "Kolvar");
}

}  // namespace
}  // namespace orvane::platform
