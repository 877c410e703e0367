// The runtime's start against a scripted native side: which steps fail, what replaces them,
// whether the window is blocked, and the ordered disposal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "bridge/src/adapters/platform_overlay.h"
#include "bridge/src/channel/orvane_platform.h"
#include "core/src/agent/agent_answer_controller.h"
#include "core/src/capture/capture_entry_controller.h"
#include "core/src/orchestration/default_scene_detector.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/settings/json_file_settings_store.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/shortcuts/binding_table.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_google_auth_browser.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_permissions.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/ui/encodable_json.h"
#include "tests/support/ui/scripted_native_side.h"
#include "tests/support/wait_until.h"
#include "ui/kit/state/account_session.h"
#include "ui/kit/state/coordinator_state_model.h"
#include "ui/kit/state/updater_host.h"
#include "ui/runtime/business_graph.h"
#include "ui/runtime/orvane_runtime.h"
#include "ui/runtime/runtime_app_context.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Declaring these makes the host offer a native settings store. Whether it is used also depends on
// the platform, which the Linux and macOS tests show with the same list.
const QStringList kSettingsMethods{"settingsSnapshot", "settingsSet", "settingsRemove",
                                   "settingsWrite", "settingsSynchronize"};
const QStringList kShortcutTableMethods{
    "hotkeyOwnership",     "hotkeyReadBindings", "hotkeySetChordRef", "hotkeyPresetOptions",
    "hotkeyResetBindings", "hotkeyBeginCapture", "hotkeyEndCapture"};
// overlayPresent is not in this list: the test of the capsule gives it an answer without declaring
// it.
const QStringList kCapsuleMethods{"overlayApplyStrings", "overlayApplyTokens"};

class RuntimeTest : public ::testing::Test {
 protected:
  // The host is scripted as Linux unless a test scripts it again. The service address is set in
  // the environment, so requests of the runtime go to the loopback double.
  RuntimeTest() {
    native.scriptHost(QStringLiteral("linux"), appData());
    environment.insert(QStringLiteral("LUMETH_API_BASE_URL"), service.baseUrl().toString());
  }

  // The temporary folder exists, but this subfolder does not until the runtime or a test makes it.
  // One test relies on that to show that nothing was written here.
  QString appData() const { return folder.path() + QStringLiteral("/Lumeth"); }

  // Builds a complete set-up on every call, because create() takes it over. Starting twice in one
  // test therefore means two clocks over the same scheduler, new ports and the same folder on
  // disk.
  RuntimeSetup setup() {
    RuntimeSetup s{native.applicationMessenger()};
    s.scheduler = &scheduler;
    s.clock = std::make_unique<FakeClock>(scheduler);
    s.environment = environment;
    s.executableDir = folder.path();
    // Each runtime gets an empty secure store of its own, so nothing kept there is carried over a
    // restart.
    s.ports.secureStore = [](engine::BinaryMessenger&, const QString&) {
      return std::make_unique<FakeSecureStore>();
    };
    s.ports.microphone = [](engine::BinaryMessenger&, Clock&, SystemAudioRecorder*,
                            std::function<bool()>,
                            const QString&) { return std::make_unique<FakeAudioCapture>(); };
    s.ports.permissions = [](OrvanePlatform&) { return std::make_unique<FakePermissions>(); };
    // The runtime owns the port, and the fixture keeps a plain pointer to it for scripting
    // failures. It names the port of the latest runtime and must not be used once that runtime is
    // gone.
    s.ports.hotkeys = [this](OrvanePlatform&) {
      auto port = std::make_unique<FakeHotkeyPort>();
      hotkeys = port.get();
      return port;
    };
    return s;
  }

  // Runs the whole start-up to its end. Tests that must act in the middle of it, or replace a
  // port, call OrvaneRuntime::create themselves.
  std::unique_ptr<OrvaneRuntime> create(bool modifierHeld = false) {
    return runTask(OrvaneRuntime::create(setup(), modifierHeld));
  }

  // Starts, shuts down and disposes, as one run of the application.
  void run(OrvaneRuntime& runtime) { runTask(runtime.coordinator().start()); }
  // Disposal is a task of several steps, so it is awaited before a test looks at the files. The
  // object itself lives on, which lets a test ask isDisposed() or dispose it again.
  void dispose(OrvaneRuntime& runtime) { runTask(runtime.dispose()); }

  // Declared first and so destroyed last: the folder is removed after the other members are gone.
  // The runtimes are locals of the tests and go before any of these.
  QTemporaryDir folder;
  ScriptedNativeSide native;
  LoopbackService service;
  FakeScheduler scheduler;
  QProcessEnvironment environment;
  FakeHotkeyPort* hotkeys = nullptr;
};

// Matches the start of a line only, because many of the expected lines end in details, such as an
// error's text, that the tests leave open.
bool containsLine(const CapturedLog& log, const QString& prefix) {
  for (const QString& line : log.lines())
    if (line.startsWith(prefix))
      return true;
  return false;
}

// Narrows the log to one logger, so that lines written by other parts about the same failure do
// not disturb a count.
QStringList linesOf(const CapturedLog& log, const QString& loggerName) {
  QStringList lines;
  for (const LogRecord& record : log.records)
    if (record.loggerName == loggerName)
      lines << formatLogRecord(record);
  return lines;
}

TEST_F(RuntimeTest, AnEmptyCapabilityListLeavesEveryOptionalFacilityOut) {
  // The level is given because the lines expected below are informational.
  CapturedLog log(LogLevel::info);
  auto runtime = create();
  EXPECT_FALSE(runtime->degraded());
  EXPECT_EQ(runtime->startupMessage(), std::nullopt);
  EXPECT_FALSE(runtime->usesNativeSettings());
  EXPECT_EQ(runtime->nativeShortcutTable(), nullptr);
  EXPECT_EQ(runtime->audioTranscoder(), nullptr);
  EXPECT_EQ(runtime->systemAudioRecorder(), nullptr);
  EXPECT_EQ(runtime->reminders(), nullptr);
  EXPECT_EQ(runtime->updater(), nullptr);
  EXPECT_EQ(runtime->appPaths().appDataDir(), appData());
  EXPECT_EQ(runtime->systemInfo().platform(), HostPlatform::linux);
  // Each prefix stops at the opening bracket, so the test fixes which facility is left out and not
  // the details in the brackets.
  for (const char* line :
       {"[INFO] orvane.app.runtime: host does not declare transcodeToFlac (",
        "[INFO] orvane.app.runtime: host does not declare the updater* methods (",
        "[INFO] orvane.app.runtime: host does not declare the v2.6 app-shell methods (",
        "[INFO] orvane.app.runtime: host does not declare systemAudio* ("})
    EXPECT_TRUE(containsLine(log, QString::fromUtf8(line))) << line;
  // A host without optional methods is a normal host, so leaving the facilities out must not be
  // logged as severe.
  EXPECT_FALSE(containsLine(log, QStringLiteral("[SEVERE]")));

  // Changed immediately before the disposal, so the file checked below has to be complete once
  // dispose() returns.
  runtime->settings().setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
  dispose(*runtime);
  EXPECT_TRUE(QFile::exists(appData() + QStringLiteral("/settings.json")));
}

TEST_F(RuntimeTest, OnLinuxSettingsJsonHoldsThePreferencesAndABindingSurvivesARestart) {
  native.declare(kSettingsMethods);
  auto runtime = create();
  EXPECT_FALSE(runtime->usesNativeSettings());
  // Not using the answer would not be enough: on Linux neither the native settings nor the
  // shortcut table is even asked for.
  EXPECT_FALSE(native.methodsCalled().contains(QStringLiteral("settingsSnapshot")));
  EXPECT_FALSE(native.methodsCalled().contains(QStringLiteral("hotkeyOwnership")));
  run(*runtime);
  // setShortcutChord answers nullopt when there is nothing to object to, so the chord counts as
  // accepted before the restart.
  const StoredChord chord = StoredChord::keyed(QStringLiteral("KeyK"), {HotkeyModifier::alt});
  EXPECT_EQ(runTask(runtime->coordinator().shortcuts().setShortcutChord(
                chord, ShortcutIntent::voiceInput)),
            std::nullopt);
  // The first runtime is disposed before the second one is created, since both use the same folder
  // and the second must read finished files.
  dispose(*runtime);

  auto restarted = create();
  run(*restarted);
  // The second runtime has a new hot-key port and a new secure store, so the chord can come only
  // from what the first one left on disk.
  EXPECT_EQ(restarted->coordinator().state()->shortcutBindings.get().voiceInput.chord, chord);
  dispose(*restarted);
}

TEST_F(RuntimeTest, AFailingNativeSnapshotOnMacOsBlocksTheWindowOverAnEmptyMemoryStore) {
  // Replaces the Linux host of the fixture. The methods are declared and then one of them fails,
  // so the runtime does choose the native store and cannot open it.
  native.scriptHost(QStringLiteral("macos"), appData());
  native.declare(kSettingsMethods);
  native.fail(QStringLiteral("settingsSnapshot"), QStringLiteral("io_failed"),
              QStringLiteral("defaults unreadable"));
  CapturedLog log;
  auto runtime = create();
  EXPECT_TRUE(runtime->degraded());
  EXPECT_EQ(runtime->startupMessage(),
            LocalizedMessage::keyed(QStringLiteral("errorPlatformUnavailable")));
  // The cast gives null for any other type, so this shows that the store in use is not the one
  // over settings.json.
  EXPECT_EQ(dynamic_cast<JsonFileSettingsStore*>(&runtime->settings()), nullptr);
  EXPECT_EQ(runtime->uiLanguage().storedChoice(), std::nullopt);  // the language page shows
  EXPECT_TRUE(containsLine(log, QStringLiteral("[SEVERE] orvane.app.runtime: native settings "
                                               "snapshot failed; refusing to fall back to "
                                               "settings.json")));
  EXPECT_TRUE(containsLine(log, QStringLiteral("[SEVERE] orvane.app.runtime: the settings backend "
                                               "could not be opened; the UI is blocked")));
  // A change is still accepted, but it stays in memory. The missing file afterwards shows that the
  // disposal did not write it to settings.json by a side way.
  runtime->settings().setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
  dispose(*runtime);
  EXPECT_FALSE(QFile::exists(appData() + QStringLiteral("/settings.json")));
}

TEST_F(RuntimeTest, OnMacOsTheDeclaredNativeStoreHoldsThePreferences) {
  native.scriptHost(QStringLiteral("macos"), appData());
  native.declare(kSettingsMethods);
  // Keeps the address of the store that the opener hands over, so the test can compare objects and
  // not just their contents.
  MemorySettingsStore* opened = nullptr;
  RuntimeSetup withStore = setup();
  withStore.ports.openNativeSettings =
      [&opened](OrvanePlatform&) -> QCoro::Task<std::unique_ptr<SettingsStore>> {
    auto store = std::make_unique<MemorySettingsStore>();
    opened = store.get();
    co_return store;
  };
  CapturedLog log;
  auto runtime = runTask(OrvaneRuntime::create(std::move(withStore), false));
  EXPECT_TRUE(runtime->usesNativeSettings());
  EXPECT_EQ(&runtime->settings(), opened);
  EXPECT_FALSE(runtime->degraded());
  // A successful start has nothing to say about the settings: no line of the runtime's logger
  // contains the word.
  EXPECT_TRUE(linesOf(log, QStringLiteral("orvane.app.runtime")).filter("settings").isEmpty());
  runtime->settings().setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
  dispose(*runtime);
  EXPECT_FALSE(QFile::exists(appData() + QStringLiteral("/settings.json")));
}

TEST_F(RuntimeTest, AnUnknownContractBlocksOnlyAReleaseBuild) {
  // The same unknown version is tried in both kinds of build. The message and the log line are the
  // same, and only the blocking follows the build, which is why degraded() is compared with
  // `release` itself.
  for (bool release : {false, true}) {
    SCOPED_TRACE(release ? "release" : "development");
    native.scriptHost(QStringLiteral("linux"), appData(), release);
    // The other tests use 2 as a version the runtime accepts, so 3 is read without trouble and
    // then refused.
    native.answer(QStringLiteral("contractVersion"), 3);
    CapturedLog log;
    auto runtime = create();
    EXPECT_EQ(runtime->degraded(), release);
    EXPECT_EQ(runtime->startupMessage(), LocalizedMessage::keyed(QStringLiteral("errorInternal")));
    EXPECT_TRUE(containsLine(
        log,
        QStringLiteral("[SEVERE] orvane.app.runtime: platform channel contract check failed: ")));
    dispose(*runtime);
  }
}

TEST_F(RuntimeTest, AnUnreadableCapabilityListStartsWithoutTheOptionalFacilities) {
  // Two ways to lose the list: the call for it fails, or the version call it depends on does. Only
  // the second one leaves a message for the person.
  struct Row {
    const char* failing;
    std::optional<LocalizedMessage> message;
  };
  const Row rows[] = {
      {"capabilities", std::nullopt},
      // The list is read after the contract version, which fails again.
      {"contractVersion", LocalizedMessage::keyed(QStringLiteral("errorInternal"))},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.failing);
    // Everything is scripted anew for each row before one call is made to fail, so the failure of
    // the row before does not carry over.
    native.scriptHost(QStringLiteral("linux"), appData());
    native.answer(QStringLiteral("contractVersion"), 2);
    // Both facilities are declared, so their absence below is due to the unreadable list and not
    // to a host that lacks them.
    native.declare({QStringLiteral("transcodeToFlac"), QStringLiteral("reminderSchedule")});
    native.fail(QString::fromLatin1(row.failing), QStringLiteral("io_failed"));
    CapturedLog log;
    auto runtime = create();
    EXPECT_FALSE(runtime->degraded());
    EXPECT_EQ(runtime->startupMessage(), row.message);
    EXPECT_EQ(runtime->audioTranscoder(), nullptr);
    EXPECT_EQ(runtime->reminders(), nullptr);
    EXPECT_TRUE(containsLine(log, QStringLiteral("[SEVERE] orvane.app.runtime: the capability "
                                                 "list could not be read; every optional native "
                                                 "facility stays off: ")));
    // The start goes on as usual without the list: the coordinator runs, and a preference still
    // reaches the disk.
    run(*runtime);
    runtime->settings().setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
    dispose(*runtime);
    EXPECT_TRUE(QFile::exists(appData() + QStringLiteral("/settings.json")));
  }
}

TEST_F(RuntimeTest, FailingFoldersPutEveryStoreInTheDegradedFolder) {
  native.fail(QStringLiteral("appPaths"), QStringLiteral("io_failed"), QStringLiteral("no home"));
  CapturedLog log;
  auto runtime = create();
  // Read before the disposal, since the folder's name is chosen at run time and the files are
  // looked for after it.
  const QString root = runtime->appPaths().appDataDir();
  EXPECT_TRUE(QFileInfo(root).fileName().startsWith(QStringLiteral("orvane-degraded-")));
  EXPECT_TRUE(runtime->degraded());
  EXPECT_EQ(runtime->startupMessage(),
            LocalizedMessage::keyed(QStringLiteral("errorPlatformUnavailable")));
  EXPECT_TRUE(containsLine(log, QStringLiteral("[SEVERE] orvane.app.runtime: appPaths failed; "
                                               "falling back to a throwaway temp layout")));
  run(*runtime);
  runtime->settings().setBool(QStringLiteral("lumeth.onboarding.completed.v1"), true);
  dispose(*runtime);
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/settings.json")));
  // Either trace will do: a history file or a recordings folder shows that the other stores went
  // to the degraded folder as well as the settings.
  EXPECT_TRUE(QFile::exists(root + QStringLiteral("/history.json")) ||
              QDir(root).exists(QStringLiteral("recordings")));
  // The folder the host would normally have named was not created, so nothing was split between
  // the two places.
  EXPECT_FALSE(QDir(appData()).exists());
  // The degraded folder has a name of its own choosing and is removed by the test itself.
  QDir(root).removeRecursively();
}

// Pairs the reason in the native error's details with the message key it must lead to.
struct RefusedFolderRow {
  const char* refusal;  // as the native side names it
  const char* key;      // what the person is told
};

// A folder the native side refuses (others may write to it, another user owns it, a link
// stands in its place): the blocked start says which folder, and why.
TEST_F(RuntimeTest, ARefusedFolderTellsWhichFolderAndWhy) {
  // Hides the fixture's temporary folder of the same name for the rest of this test. It is only a
  // text that travels through the error and is not touched on disk.
  const QString folder = QStringLiteral("/home/ada/.cache");
  const RefusedFolderRow rows[] = {
      {"writableByOthers", "errorFolderWritableByOthers"},
      {"ownedByAnotherUser", "errorFolderOwnedByAnotherUser"},
      {"notAFolder", "errorFolderNotAFolder"},
      // A reason this version does not know: the general words.
      {"somethingNew", "errorPlatformUnavailable"},
  };
  for (const RefusedFolderRow& row : rows) {
    SCOPED_TRACE(row.refusal);
    // Code and message text are the same in every row, so only the "refusal" detail can decide the
    // person's message. The handler refers to the loop's row and is replaced in the next round.
    native.handle(QStringLiteral("appPaths"), [&](const engine::EncodableValue&,
                                                  engine::MethodResult result) {
      result.error(
          QStringLiteral("io_failed"), QStringLiteral("folder writable by others: ") + folder,
          engine::EncodableMap{{QStringLiteral("folder"), folder},
                               {QStringLiteral("refusal"), QString::fromLatin1(row.refusal)},
                               {QStringLiteral("platformCode"), std::int64_t{1}}});
    });
    auto runtime = create();
    EXPECT_TRUE(runtime->degraded());
    const QString key = QString::fromLatin1(row.key);
    // A known reason carries the folder as an argument: "ownedByAnotherUser" must give
    // errorFolderOwnedByAnotherUser with the folder set. The unknown "somethingNew" gives the
    // general key without arguments, so the two need different expected values.
    EXPECT_EQ(runtime->startupMessage(),
              key == QStringLiteral("errorPlatformUnavailable")
                  ? LocalizedMessage::keyed(key)
                  : LocalizedMessage::keyed(key, {{QStringLiteral("folder"), folder}}));
    QDir(runtime->appPaths().appDataDir()).removeRecursively();
    dispose(*runtime);
  }
}

// settings.json cut off by another writer: the settings come back from the last copy that was
// read whole, with what the damaged file still held on top, and the person is told where the
// damaged file went; they are not taken for a newcomer.
TEST_F(RuntimeTest, ADamagedSettingsFileFallsBackToItsLastWholeCopyAndSaysSo) {
  // The files are planted before the first start, so the folder has to be made by hand.
  ASSERT_TRUE(QDir().mkpath(appData()));
  // The file is closed when the lambda ends, so its bytes are on disk before the runtime reads
  // them. A failing ASSERT in here leaves the lambda and not the whole test.
  const auto write = [](const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  };
  // The whole copy holds three settings, with the appearance dark. The damaged file below says
  // light, so the value read later tells which of the two won.
  write(appData() + QStringLiteral("/settings.json.last-good"),
        "{\n  \"lumeth.appearance\": \"dark\",\n  \"lumeth.onboarding.completed.v1\": true,\n"
        "  \"lumeth.ui.language\": \"zh-Hans\"\n}");
  // Cut off inside the second key, so "lumeth.appearance": "light" is the one pair that can be
  // recovered.
  const QByteArray torn = "{\n  \"lumeth.appearance\": \"light\",\n  \"lumeth.onboarding.comp";
  write(appData() + QStringLiteral("/settings.json"), torn);

  auto runtime = create();
  EXPECT_FALSE(runtime->degraded());
  // Language and onboarding are missing from the damaged file and come from the copy. The
  // appearance stands in both, and the damaged file's newer "light" wins over the copy's "dark".
  EXPECT_EQ(UILanguagePreference::selectedIn(runtime->settings()), LumethUILanguage::zhHans);
  EXPECT_EQ(runtime->settings().getBool(QStringLiteral("lumeth.onboarding.completed.v1")), true);
  EXPECT_EQ(runtime->settings().getString(QStringLiteral("lumeth.appearance")),
            QStringLiteral("light"));
  // The end of the name is chosen at run time, so the file is found by pattern. Exactly one must
  // exist, which also makes front() valid.
  const QStringList copies =
      QDir(appData()).entryList({QStringLiteral("settings.json.unreadable-*")}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  QFile copy(appData() + u'/' + copies.front());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  // Byte for byte the damaged content, not a repaired version, so nothing the person had in it is
  // lost.
  EXPECT_EQ(copy.readAll(), torn);
  EXPECT_EQ(runtime->startupMessage(),
            LocalizedMessage::keyed(QStringLiteral("settingsRestoredFromCopyMessage"),
                                    {{QStringLiteral("path"), copy.fileName()}}));
  dispose(*runtime);
}

TEST_F(RuntimeTest, AnotherOwnerOfTheShortcutTableKeepsItLocal) {
  native.scriptHost(QStringLiteral("macos"), appData());
  native.declare(kShortcutTableMethods);
  // Any owner other than "native" is refused. All the table's methods are declared, so this answer
  // alone explains why there is no table.
  native.answer(QStringLiteral("hotkeyOwnership"),
                engine::EncodableMap{{QStringLiteral("owner"), QStringLiteral("legacy")}});
  CapturedLog log;
  auto runtime = create();
  EXPECT_EQ(runtime->nativeShortcutTable(), nullptr);
  EXPECT_FALSE(runtime->degraded());
  // One question is enough: the refusal is final for this start and is not asked about again.
  EXPECT_EQ(native.argumentsOf(QStringLiteral("hotkeyOwnership")).size(), 1);
  EXPECT_TRUE(containsLine(log, QStringLiteral("[SEVERE] orvane.app.runtime: host answers "
                                               "hotkeyOwnership != native; refusing to assemble "
                                               "the native shortcut table")));
  dispose(*runtime);
}

TEST_F(RuntimeTest, WithTwoFailedStepsTheLastMessageWins) {
  // The version 0 alone would give errorInternal, and the failing folders give
  // errorPlatformUnavailable. The folders come later in the start, so their message replaces the
  // first.
  native.answer(QStringLiteral("contractVersion"), 0);
  native.fail(QStringLiteral("appPaths"), QStringLiteral("io_failed"));
  auto runtime = create();
  EXPECT_TRUE(runtime->degraded());
  EXPECT_EQ(runtime->startupMessage(),
            LocalizedMessage::keyed(QStringLiteral("errorPlatformUnavailable")));
  QDir(runtime->appPaths().appDataDir()).removeRecursively();
  dispose(*runtime);
}

TEST_F(RuntimeTest, TheUpgradeGateAsksOnlyWhenSwitchedOnAndAtMostFiveSeconds) {
  // Without the variable the start sends no request at all.
  auto quiet = create();
  EXPECT_TRUE(service.requests().isEmpty());
  dispose(*quiet);

  // The spaces and the capital letter are deliberate: the value is still taken as switched on.
  environment.insert(QStringLiteral("ORVANE_UPGRADE_GATE"), QStringLiteral(" On "));
  // The request is accepted and left without an answer, so only the time limit can end the gate.
  service.hold("GET", QStringLiteral("/api/client/v1/capabilities"));
  CapturedLog log(LogLevel::info);
  // The task is kept and not run to its end, because the start cannot finish until the test has
  // moved the time on.
  auto creating = OrvaneRuntime::create(setup(), false);
  // The time may move only after the request has arrived. Advanced earlier, the five seconds would
  // pass before the gate began to wait, and the start would then hang.
  runTask(waitUntil([&] { return service.requests().size() == 1; }));
  scheduler.advance(5000ms);
  auto gated = runTask(std::move(creating));
  // Still the one request: running out of time does not lead to another try, and the start ends
  // without blocking the window.
  EXPECT_EQ(service.requests().size(), 1);
  EXPECT_FALSE(gated->degraded());
  EXPECT_TRUE(containsLine(log, QStringLiteral("[INFO] orvane.app.runtime: client upgrade gate "
                                               "unavailable (ignored): ")));
  dispose(*gated);
}

TEST_F(RuntimeTest, DisposalRunsEveryStepOnceAndInOrder) {
  auto runtime = create();
  run(*runtime);
  // Opened after the start and at the level of the disposal lines, so it holds what the disposal
  // writes and nothing from before.
  CapturedLog log(LogLevel::fine);
  dispose(*runtime);
  QStringList steps;
  // Ten characters is the length of "disposing " with its space, so "disposing speech recognizer"
  // leaves "speech recognizer".
  for (const LogRecord& record : log.records)
    if (record.loggerName == QStringLiteral("orvane.app.runtime") &&
        record.message.startsWith(QStringLiteral("disposing ")))
      steps << record.message.mid(10);
  // Users go before what they use: the coordinator ends ahead of the recogniser, the sessions and
  // the client, pending writes end ahead of the settings, and the platform channel closes last. A
  // new step has to be placed with that in mind.
  EXPECT_EQ(steps, (QStringList{"settings subscription", "coordinator shutdown", "coordinator",
                                "speech recognizer", "session manager", "service client",
                                "stored writes", "settings", "platform channel"}));
  EXPECT_TRUE(runtime->isDisposed());
  // A second disposal must do nothing, so with the log emptied not one line from any logger may
  // appear.
  log.records.clear();
  dispose(*runtime);
  EXPECT_TRUE(log.records.empty());
}

// The coordinator's shutdown logs a failing step and goes on; the runtime's later steps still
// run, so the last preference change reaches the disk and the channel closes.
TEST_F(RuntimeTest,
       AFailingStepOfTheCoordinatorShutdownStillFlushesTheSettingsAndClosesTheChannel) {
  auto runtime = create();
  run(*runtime);
  // Armed after the start, so that the failure meets the clearing of the hot keys during the
  // shutdown and not a call made while starting.
  hotkeys->clearOutcome.failNext(std::runtime_error("hot keys gone"));
  runtime->settings().setString(QStringLiteral("lumeth.appearance"), QStringLiteral("light"));
  CapturedLog log(LogLevel::fine);
  EXPECT_NO_THROW(dispose(*runtime));
  // The channel is the last step, so this line shows that the steps after the failure were
  // reached.
  EXPECT_TRUE(containsLine(log, QStringLiteral("[FINE] orvane.app.runtime: disposing platform "
                                               "channel")));
  // A new store is opened over the file, so the value comes from the disk and not from the memory
  // of the runtime just disposed.
  auto reread = runTask(JsonFileSettingsStore::open(appData() + QStringLiteral("/settings.json")));
  EXPECT_EQ(reread->getString(QStringLiteral("lumeth.appearance")), QStringLiteral("light"));
}

TEST_F(RuntimeTest, AnAppearanceChangeRestylesTheCapsuleAndPresentsAgain) {
  native.declare(kCapsuleMethods);
  // An empty value is a successful answer without a result. Without it the calls would fail and
  // the capsule would only warn.
  for (const char* method : {"overlayApplyStrings", "overlayApplyTokens", "overlayPresent"})
    native.answer(QString::fromLatin1(method), engine::EncodableValue());
  auto runtime = create();
  // The capsule was styled once while the runtime was created, so the calls counted after the
  // change are new ones.
  EXPECT_EQ(native.argumentsOf(QStringLiteral("overlayApplyTokens")).size(), 1);
  // Something must be on show for the change to present it again. The calls made so far are then
  // cleared, so the positions below count from the change.
  OverlayPresentation listening;
  listening.mode = OverlayMode::listening;
  listening.recordingMode = RecordingMode::singleSpeaker;
  runTask(runtime->overlay().present(listening));
  native.clearCalls();

  runtime->settings().setString(QStringLiteral("lumeth.appearance"), QStringLiteral("light"));
  runTask(waitUntil([&] { return native.calls().size() == 3; }));
  // Strings and tokens go ahead of the presentation, so the panel is drawn again with the new
  // style and not with the old one.
  EXPECT_EQ(native.methodsCalled(),
            (QStringList{"overlayApplyStrings", "overlayApplyTokens", "overlayPresent"}));
  // The tokens and the presentation carry the appearance separately, so both are checked to have
  // turned light.
  EXPECT_EQ(native.calls()[1].arguments.toMap().value(QStringLiteral("dark")),
            engine::EncodableValue(false));
  EXPECT_EQ(native.calls()[2].arguments.toMap().value(QStringLiteral("dark")),
            engine::EncodableValue(false));

  // A language change restyles in the new language; a failing capsule only warns.
  native.clearCalls();
  native.fail(QStringLiteral("overlayApplyStrings"), QStringLiteral("invalid_argument"));
  CapturedLog log;
  runtime->settings().setString(QStringLiteral("lumeth.ui.language"), QStringLiteral("en"));
  runTask(waitUntil([&] { return native.calls().size() == 2; }));
  // When the strings fail, the tokens are not sent, which makes two calls instead of three. The
  // presentation follows all the same.
  EXPECT_EQ(native.methodsCalled(), (QStringList{"overlayApplyStrings", "overlayPresent"}));
  // The title travels in the presentation itself, so it appears in English although the native
  // side refused the strings.
  EXPECT_EQ(native.calls()[1].arguments.toMap().value(QStringLiteral("title")),
            engine::EncodableValue("Voice Typing"));
  // The channel logs its own failed call; of the runtime only the capsule's warning remains.
  const QStringList runtimeLines = linesOf(log, QStringLiteral("orvane.app.runtime"));
  ASSERT_EQ(runtimeLines.size(), 1);
  EXPECT_TRUE(runtimeLines.first().startsWith(
      QStringLiteral("[WARNING] orvane.app.runtime: overlay capsule injection failed; the native "
                     "layer keeps drawing its own skin instead of the product capsule: ")));
  dispose(*runtime);
}

TEST_F(RuntimeTest, TheApplicationContextReachesTheRuntimesObjects) {
  native.answer(QStringLiteral("openUrl"), engine::EncodableValue());
  // Unlike in the test with an empty list, the updater's methods are declared here, so the runtime
  // asks the port for a host and has one to hand to the context.
  native.declare({QStringLiteral("updaterState"), QStringLiteral("updaterCheckNow"),
                  QStringLiteral("updaterChannelDidChange")});
  RuntimeSetup withUpdater = setup();
  withUpdater.ports.updater = [](OrvanePlatform&) { return std::make_unique<NoUpdaterHost>(); };
  auto runtime = runTask(OrvaneRuntime::create(std::move(withUpdater), false));
  ASSERT_NE(runtime->updater(), nullptr);
  run(*runtime);
  int browsers = 0;
  // The factory is counted and not called here. It hands the context a way to make a browser, and
  // the count at the end shows whether anything did.
  auto context = makeAppContext(*runtime, [&browsers] {
    ++browsers;
    return std::make_unique<FakeGoogleAuthBrowser>();
  });
  CoordinatorApi& api = context->coordinator();

  // Addresses are compared, not contents: the context must pass on the runtime's own objects, as a
  // copy would miss later changes.
  EXPECT_EQ(&context->settings(), &runtime->settings());
  EXPECT_EQ(&context->hotkeys(), &runtime->hotkeys());
  EXPECT_EQ(context->sessionManager(), &runtime->sessionManager());
  EXPECT_EQ(context->speechRecognizer(), runtime->speechRecognizer());
  EXPECT_TRUE(context->accountSession().hasSessionManager());
  EXPECT_FALSE(context->degraded());
  EXPECT_EQ(api.state(), runtime->coordinator().state());
  EXPECT_EQ(&context->updaterHost(), runtime->updater());

  // The screens' operations reach the runtime's coordinator and its typed controllers.
  api.selectSection(NavSection::tasks);
  // One selection made through the context's interface is looked for twice, in the runtime's
  // coordinator and in the state model the screens read.
  EXPECT_EQ(runtime->coordinator().state()->activeSection, NavSection::tasks);
  EXPECT_EQ(context->coordinatorState().activeSection(), NavSection::tasks);
  EXPECT_EQ(&api.entries(), &runtime->graph().entries());
  EXPECT_EQ(&api.answerController(), &runtime->graph().answers());
  // Answers the key itself, so the two style names can be compared without a message table.
  const LocalizedLookup keys = [](const QString& key, const LocalizedArgs&) { return key; };
  EXPECT_EQ(api.voiceInputStyleDisplayName(keys),
            runtime->graph().scenes().voiceInputStyleDisplayName(keys));
  // Written and read back through the same interface, with the task finished in between, so the
  // snapshot must already hold the new term.
  runTask(api.addVocabulary(QStringLiteral("Orvane")));
  EXPECT_EQ(api.keytermSnapshot(), QStringList{QStringLiteral("Orvane")});
  ToastItem toast(LocalizedMessage::keyed(QStringLiteral("uiReady")),
                  LocalizedMessage::keyed(QStringLiteral("uiReady")));
  api.presentToast(toast, std::nullopt);
  EXPECT_EQ(runtime->coordinator().state()->toasts.size(), 1);

  runTask(context->openUrl(QStringLiteral("https://example.com/help")));
  EXPECT_EQ(native.argumentsOf(QStringLiteral("openUrl")).size(), 1);
  EXPECT_EQ(browsers, 0);  // a browser is made only for a Google sign-in

  // The context refers to the runtime's objects, so it is destroyed before they are disposed.
  context.reset();
  dispose(*runtime);
}

TEST_F(RuntimeTest, SaveTextFileFollowsTheCapability) {
  auto runtime = create();
  // The method is not declared, so the answer is given without a file having been saved.
  EXPECT_EQ(runTask(runtime->saveTextFile(QStringLiteral("a.txt"), QStringLiteral("x"))),
            SaveTextFileResult::unsupported);
  dispose(*runtime);

  native.declare({QStringLiteral("saveTextFile")});
  native.answer(QStringLiteral("saveTextFile"),
                engine::EncodableMap{{QStringLiteral("path"), QString()}});
  // A second runtime is needed, because the list of capabilities is read while a runtime is
  // created and the first one began without this method.
  auto declared = create();
  // The native call succeeded but named no path, which is how a dialog closed by the person is
  // told from an error.
  EXPECT_EQ(runTask(declared->saveTextFile(QStringLiteral("a.txt"), QStringLiteral("x"))),
            SaveTextFileResult::cancelled);
  native.answer(QStringLiteral("saveTextFile"),
                engine::EncodableMap{{QStringLiteral("path"), QStringLiteral("/tmp/a.txt")}});
  // The same runtime now gets a path and reports the file as saved. Only the answer was changed,
  // so the result follows each call's own reply.
  EXPECT_EQ(runTask(declared->saveTextFile(QStringLiteral("a.txt"), QStringLiteral("x"))),
            SaveTextFileResult::saved);
  dispose(*declared);
}

}  // namespace
}  // namespace orvane::test
