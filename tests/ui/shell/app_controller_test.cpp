// The application controller over the fake coordinator: the phases from the language choice to
// running, the degraded start, the shell's requests and the one ordered quit.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core/src/settings/memory_settings_store.h"
#include "core/src/settings/ui_language_preference.h"
#include "core/src/util/detach.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_system_info.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_account_session.h"
#include "tests/support/ui/fake_coordinator.h"
#include "tests/support/wait_until.h"
#include "ui/kit/state/app_context.h"
#include "ui/kit/state/process_terminator.h"
#include "ui/kit/state/recording_tray_host.h"
#include "ui/shell/app_controller.h"
#include "ui/shell/orvane_window_controller.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Drives the application controller over fake hosts and checks what it asks of them. Its two
// runtime hooks note the coordinator start and the teardown in a call log; the coordinator,
// window, tray and terminator fakes record the rest. The controller takes its first phase when it
// is built, so degraded mode and the stored language are constructor arguments of the fixtures.
// Tests either run a request to its end or leave a quit half done on the fake scheduler and send
// further requests into it. Tray rebuilds need a pushed copy first.
void detachForTest(QCoro::Task<void> task) {
  detach(std::move(task), Logger(QStringLiteral("test")), QStringLiteral("the request failed"));
}

// Follows a task nobody else awaits.
QCoro::Task<void> track(QCoro::Task<void> task, bool& done) {
  // The task is a by-value parameter, so it lives in this coroutine's frame for as long as it is
  // awaited.
  co_await task;
  // Reached only when the task ends without an exception, so the flag means finished and not
  // merely started.
  done = true;
}

// Builds the context and the controller from fakes. Derived fixtures choose the two constructor
// flags; used directly, it is a normal first launch with no language chosen.
class AppControllerTest : public ::testing::Test {
 protected:
  explicit AppControllerTest(bool degraded = false, bool languageStored = false) {
    // Stored before the controller exists, because the controller's first phase depends on it.
    if (languageStored)
      preference.select(LumethUILanguage::en);
    AppContextServices services{coordinator, settings,  preference, system, paths,
                                clock,       scheduler, hotkeys,    account};
    services.degraded = degraded;
    context = std::make_unique<AppContext>(services, AppContextHosts{&tray, nullptr, &terminator},
                                           AppLocale{QStringLiteral("en"), {}, {}});
    AppControllerRuntime runtime;
    runtime.startCoordinator = [this]() -> QCoro::Task<void> {
      // Noted before the possible failure, so the log counts attempts and not only successful
      // starts.
      calls.add(QStringLiteral("coordinator.start"));
      // Read when the hook runs, so a test can set the flag after the fixture has built the
      // controller.
      if (startFails)
        throw std::runtime_error("no shortcuts");
      co_return;
    };
    // Leaves one mark at the beginning and one at the end of the teardown. With shutdownTakes set,
    // the scheduler's time lies between them, and a test can look at a quit that is only half
    // done.
    runtime.disposeRuntime = [this]() -> QCoro::Task<void> {
      calls.add(QStringLiteral("runtime.dispose"));
      // With the default of zero the teardown never sleeps, so tests that do not care about its
      // length need not advance the scheduler.
      if (shutdownTakes > Millis{0}) {
        auto flushing = scheduler.sleep(shutdownTakes);
        co_await flushing;
      }
      calls.add(QStringLiteral("settings.flush"));
    };
    controller = std::make_unique<AppController>(*context, window, std::move(runtime));
    // Connected after construction, so the list holds only later changes; the first phase has to
    // be read from the controller.
    QObject::connect(controller.get(), &AppController::phaseChanged,
                     [this](AppPhase phase) { phases.append(phase); });
  }

  // Gives an empty list when no menu was ever built, so callers need no check of their own.
  QList<TrayMenuEntry> lastMenu() const {
    return tray.menus.isEmpty() ? QList<TrayMenuEntry>{} : tray.menus.last();
  }
  bool entryEnabled(const QString& id) const {
    for (const TrayMenuEntry& entry : lastMenu())
      if (entry.id == id)
        return entry.enabled;
    // A missing entry is a failure by itself. Returning false alone would let an EXPECT_FALSE pass
    // for an entry that is not there. Only the top level of the menu is searched.
    ADD_FAILURE() << "no tray entry " << id.toStdString();
    return false;
  }

  // The members below build on one another in this order: the clock takes the scheduler, the
  // coordinator takes both, and the preference takes the settings.
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  FakeCoordinator coordinator{clock, scheduler};
  MemorySettingsStore settings;
  UILanguagePreference preference{settings};
  FakeSystemInfo system;
  FakeAppPaths paths;
  FakeHotkeyPort hotkeys;
  FakeAccountSession account;
  RecordingTrayHost tray;
  RecordingProcessTerminator terminator;
  RecordingWindowHost window;
  // Notes only the two runtime hooks; calls made on the coordinator itself are in the
  // coordinator's own log.
  CallLog calls;
  bool startFails = false;
  Millis shutdownTakes{0};
  QList<AppPhase> phases;
  // Declared before the controller, which refers to it, so the controller is destroyed first.
  std::unique_ptr<AppContext> context;
  std::unique_ptr<AppController> controller;
};

// Degraded with a language already chosen, so the tests see the effect of the degraded flag alone.
class DegradedAppControllerTest : public AppControllerTest {
 protected:
  DegradedAppControllerTest() : AppControllerTest(true, true) {}
};

// The usual later launch: not degraded, and the language page already behind the user.
class StoredLanguageAppControllerTest : public AppControllerTest {
 protected:
  StoredLanguageAppControllerTest() : AppControllerTest(false, true) {}
};

TEST_F(AppControllerTest, FirstLaunchChoosesLanguageThenStartsAndRuns) {
  EXPECT_EQ(controller->phase(), AppPhase::chooseLanguage);
  runTask(controller->showWindow());
  // The small size belongs to the language page; the main window's 1280 by 880 comes only after
  // the choice.
  EXPECT_EQ(window.size, QSize(560, 360));
  // On the language page a close is let through; once the main phase begins it is intercepted, so
  // that closing can hide the window.
  EXPECT_FALSE(window.preventClose);

  // This one call stores the language, resizes the window and starts the coordinator, so no
  // separate start follows.
  runTask(controller->chooseLanguage(LumethUILanguage::en));

  EXPECT_EQ(UILanguagePreference::selectedIn(settings), LumethUILanguage::en);
  // Both phases must be announced, in this order; the initial chooseLanguage is missing because no
  // change led to it.
  EXPECT_EQ(phases, (QList<AppPhase>{AppPhase::starting, AppPhase::running}));
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 1);
  EXPECT_EQ(window.size, QSize(1280, 880));
  EXPECT_TRUE(window.preventClose);
}

TEST_F(StoredLanguageAppControllerTest, StoredLanguageStartsInTheMainPhase) {
  EXPECT_EQ(controller->phase(), AppPhase::starting);
  runTask(controller->showWindow());
  EXPECT_EQ(window.size, QSize(1280, 880));
  runTask(controller->startMainApplication());
  EXPECT_EQ(controller->phase(), AppPhase::running);
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 1);

  // A repeated start must do nothing, or the coordinator would be started twice in one process.
  runTask(controller->startMainApplication());
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 1);
}

TEST_F(StoredLanguageAppControllerTest, FailingCoordinatorStartStillRuns) {
  // The start hook will throw. The controller logs the error and goes on to the running phase, so
  // the user still gets a working window.
  startFails = true;
  CapturedLog log;
  runTask(controller->startMainApplication());
  EXPECT_EQ(controller->phase(), AppPhase::running);
  // Exactly one record: the failure is logged once and not again by a caller.
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().level, LogLevel::severe);
  EXPECT_EQ(log.records.front().message, QStringLiteral("coordinator start failed"));
  EXPECT_EQ(log.records.front().error, QStringLiteral("no shortcuts"));
}

TEST_F(DegradedAppControllerTest, DegradedRuntimeStartsNothingAndDisablesRecording) {
  CapturedLog log;
  runTask(controller->startMainApplication());

  EXPECT_EQ(controller->phase(), AppPhase::running);
  // Degraded mode skips the start hook altogether, yet the phase still reaches running.
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 0);
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().level, LogLevel::severe);

  // The copy has to come first, since a rebuild without one makes no menu.
  controller->pushTrayCopy(
      TrayMenuCopy::of(context->l10n(), *coordinator.state(), false, HostPlatform::macos));
  runTask(controller->rebuildTray());
  EXPECT_FALSE(entryEnabled(QStringLiteral("voiceInput")));
  EXPECT_FALSE(entryEnabled(QStringLiteral("meeting")));
  // Quit stays usable when recording is not, so a degraded program can still be ended from the
  // tray.
  EXPECT_TRUE(entryEnabled(QStringLiteral("quit")));
}

// The two flags pull in different directions here: no language is stored, which alone would lead
// to the language page, but the start is degraded.
class DegradedFirstLaunchAppControllerTest : public AppControllerTest {
 protected:
  DegradedFirstLaunchAppControllerTest() : AppControllerTest(true, false) {}
};

// A degraded start reads no stored language (its stores are throw-away): the language page
// would stand in front of what went wrong. The main window comes with its message instead.
TEST_F(DegradedFirstLaunchAppControllerTest, ShowsTheMainWindowInsteadOfTheLanguagePage) {
  EXPECT_EQ(controller->phase(), AppPhase::starting);
  runTask(controller->showWindow());
  EXPECT_NE(window.size, QSize(560, 360));
  runTask(controller->startMainApplication());
  EXPECT_EQ(controller->phase(), AppPhase::running);
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 0);
  // Skipping the page must not choose a language for the user, so nothing is stored.
  EXPECT_FALSE(UILanguagePreference::selectedIn(settings).has_value());
}

TEST_F(StoredLanguageAppControllerTest, RecordingEntriesEnabledWhenNotDegraded) {
  runTask(controller->startMainApplication());
  // The same copy as in the degraded test, so the difference in the entry comes from the degraded
  // flag and not from the copy.
  controller->pushTrayCopy(
      TrayMenuCopy::of(context->l10n(), *coordinator.state(), false, HostPlatform::macos));
  runTask(controller->rebuildTray());
  EXPECT_TRUE(entryEnabled(QStringLiteral("voiceInput")));
}

TEST_F(StoredLanguageAppControllerTest, NothingRebuildsTheTrayBeforeACopyIsPushed) {
  runTask(controller->rebuildTray());
  // Without a copy there is no text to build entries from, so the request ends without touching
  // the tray host.
  EXPECT_TRUE(tray.menus.isEmpty());
}

TEST_F(StoredLanguageAppControllerTest, OpenSectionSelectsItThenShowsTheWindow) {
  runTask(controller->showWindow());
  runTask(controller->startMainApplication());
  // In the main phase a close request hides the window instead of ending the program, which gives
  // the test a hidden window to bring back.
  runTask(controller->window().requestClose());
  ASSERT_EQ(window.calls.last(), QStringLiteral("hide"));
  // Cleared so that the comparison below sees only the calls made by openSection.
  window.calls.clear();

  runTask(controller->openSection(NavSection::settings));

  EXPECT_EQ(coordinator.log.count(QStringLiteral("selectSection(settings)")), 1);
  // Show has to come before focus, because a hidden window cannot take the focus.
  EXPECT_EQ(window.calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus")}));
}

TEST_F(StoredLanguageAppControllerTest, CoordinatorShowRequestSelectsTheSectionAndShows) {
  runTask(controller->startMainApplication());
  // Checks that the controller has hooked itself into the coordinator; calling an empty
  // std::function would throw.
  ASSERT_TRUE(coordinator.onShowMainWindow);
  window.calls.clear();
  // Nothing is awaited after this call, so the section and the window must both be dealt with
  // before it returns.
  coordinator.onShowMainWindow(NavSection::history);
  EXPECT_EQ(coordinator.log.count(QStringLiteral("selectSection(history)")), 1);
  EXPECT_EQ(window.calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus")}));
}

TEST_F(StoredLanguageAppControllerTest, TwoQuitsDisposeOnceAndExitOnce) {
  runTask(controller->quit());
  runTask(controller->quit());
  // The second quit finds the first one done: no second teardown, no second end of the process and
  // no second notice that a quit has begun.
  EXPECT_EQ(calls.count(QStringLiteral("runtime.dispose")), 1);
  EXPECT_EQ(terminator.calls, 1);
  EXPECT_EQ(terminator.quitsBegun, 1);
}

TEST_F(StoredLanguageAppControllerTest, ExitRequestDuringAQuitWaitsForTheFlush) {
  shutdownTakes = 2000ms;
  bool quitDone = false;
  bool exitAnswered = false;
  // QCoro tasks start at once, so the quit has already run up to the teardown's sleep when the
  // exit request is made on the next line.
  auto quitting = track(controller->quit(), quitDone);
  auto exiting = track(controller->handleExitRequest(), exitAnswered);

  scheduler.advance(1999ms);
  // The system takes an answered exit request as leave to end the process, so the answer must not
  // come before the settings are flushed.
  EXPECT_FALSE(exitAnswered);
  EXPECT_EQ(calls.count(QStringLiteral("settings.flush")), 0);
  // Told at once, not at the end of the teardown: the host answers no new start from then on.
  EXPECT_EQ(terminator.quitsBegun, 1);

  // Brings the total to 2000 ms. The teardown ends and both waiting requests finish in the same
  // step.
  scheduler.advance(1ms);
  EXPECT_TRUE(quitDone);
  EXPECT_TRUE(exitAnswered);
  // One pair of marks for two requests: the exit request joined the running teardown and did not
  // start its own.
  EXPECT_EQ(calls.calls,
            (QStringList{QStringLiteral("runtime.dispose"), QStringLiteral("settings.flush")}));
  EXPECT_EQ(terminator.calls, 1);
}

TEST_F(StoredLanguageAppControllerTest, ExitRequestAfterAFinishedQuitDisposesNothingTwice) {
  runTask(controller->showWindow());
  controller->pushTrayCopy(
      TrayMenuCopy::of(context->l10n(), *coordinator.state(), false, HostPlatform::macos));
  // Builds a real tray first, so that the check on its destruction has something to count.
  runTask(controller->rebuildTray());
  runTask(controller->quit());
  runTask(controller->handleExitRequest());
  EXPECT_EQ(calls.count(QStringLiteral("runtime.dispose")), 1);
  // The tray is taken down by the quit alone; the later exit request must not destroy it a second
  // time.
  EXPECT_EQ(tray.destroyCalls, 1);
  EXPECT_EQ(terminator.calls, 1);
}

TEST_F(StoredLanguageAppControllerTest, FailingTeardownStillEndsTheProcess) {
  AppControllerRuntime failing;
  // Throws on its first step. The co_return after it is never reached but makes the lambda a
  // coroutine, so the error arrives through the task and not out of the call itself.
  failing.disposeRuntime = []() -> QCoro::Task<void> {
    throw std::runtime_error("history flush");
    co_return;
  };
  // A second controller over the same context, as the fixture's own hook cannot fail.
  AppController other(*context, window, std::move(failing));
  CapturedLog log;
  runTask(other.quit());
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().message, QStringLiteral("runtime teardown during quit failed"));
  // The process must end even when the teardown fails; otherwise a failed flush would leave a
  // program that cannot be quit.
  EXPECT_EQ(terminator.calls, 1);
}

// A quit the person asks for while the history could not be saved: what they are asked, and
// what each answer does. `answers` are given in turn; `saves` answer each Retry's save.
struct UnsavedQuit {
  const char* name;
  QList<UnsavedHistoryChoice> answers;
  // Its length is also the expected number of saves, since each Retry makes exactly one.
  QList<bool> saves;
  int questions;  // how often the question came
  // Decides three checks at once: the teardown, the end of the process and the notice that a quit
  // has begun.
  bool quits;
};

void PrintTo(const UnsavedQuit& row, std::ostream* out) {
  *out << row.name;
}

// Takes the running-program fixture and adds the rows, so each answer is tried on a fresh
// controller.
class UnsavedHistoryQuitTest : public StoredLanguageAppControllerTest,
                               public ::testing::WithParamInterface<UnsavedQuit> {};

TEST_P(UnsavedHistoryQuitTest, AsksBeforeItQuits) {
  const UnsavedQuit& row = GetParam();
  // The trouble is what makes the quit ask; its message is handed to the question as the reason.
  coordinator.historyTrouble = LocalizedMessage::keyed(QStringLiteral("historyNotSavedDiskFull"));
  coordinator.historySaves = row.saves;
  // A copy, because the row is const and the answers are taken off the list one by one.
  QList<UnsavedHistoryChoice> answers = row.answers;
  QList<LocalizedMessage> asked;
  controller->setUnsavedHistoryQuestion(
      [&](LocalizedMessage reason) -> QCoro::Task<UnsavedHistoryChoice> {
        asked.append(reason);
        // With no answers left it stays, so one question too many ends the loop and shows up in
        // the count instead of asking forever.
        co_return answers.isEmpty() ? UnsavedHistoryChoice::stay : answers.takeFirst();
      });

  // This is the way in for a quit by the person, which may ask first; quit() in the tests above
  // goes straight to the teardown.
  runTask(controller->requestQuit());

  EXPECT_EQ(asked.size(), row.questions);
  // The reason must be the same at each repeat of the question, also after a failed retry.
  for (const LocalizedMessage& reason : asked)
    EXPECT_EQ(reason.messageKey, QStringLiteral("historyNotSavedDiskFull"));
  EXPECT_EQ(coordinator.log.count(QStringLiteral("saveHistoryNow")), row.saves.size());
  EXPECT_EQ(calls.count(QStringLiteral("runtime.dispose")), row.quits ? 1 : 0);
  EXPECT_EQ(terminator.calls, row.quits ? 1 : 0);
  // A person who stays keeps a copy that still comes forward for the next start.
  EXPECT_EQ(terminator.quitsBegun, row.quits ? 1 : 0);
}

// In the longest row the question comes, Retry fails to save, the question comes again, Retry
// fails again, and the third question is answered with quitAnyway: three questions, two saves, one
// quit. A retry that saves quits without asking again, so it has one question.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedHistoryQuitTest,
    ::testing::Values(UnsavedQuit{"closedStaysRunning", {UnsavedHistoryChoice::stay}, {}, 1, false},
                      UnsavedQuit{"quitAnyway", {UnsavedHistoryChoice::quitAnyway}, {}, 1, true},
                      UnsavedQuit{
                          "retryThatSavesQuits", {UnsavedHistoryChoice::retry}, {true}, 1, true},
                      UnsavedQuit{"retryThatFailsAsksAgain",
                                  {UnsavedHistoryChoice::retry, UnsavedHistoryChoice::retry,
                                   UnsavedHistoryChoice::quitAnyway},
                                  {false, false},
                                  3,
                                  true},
                      UnsavedQuit{"retryThatFailsThenClosed",
                                  {UnsavedHistoryChoice::retry, UnsavedHistoryChoice::stay},
                                  {false},
                                  2,
                                  false}),
    [](const auto& info) { return std::string(info.param.name); });

// Saved history: nothing is asked; the tray's Quit and the menu's Quit both quit.
TEST_F(StoredLanguageAppControllerTest, WithTheHistorySavedTheQuitAsksNothing) {
  int asked = 0;
  controller->setUnsavedHistoryQuestion([&](LocalizedMessage) -> QCoro::Task<UnsavedHistoryChoice> {
    ++asked;
    // Staying is the answer that would show a mistake: if the question were asked, the program
    // would not quit and the wait below would not be met.
    co_return UnsavedHistoryChoice::stay;
  });
  // The event handler returns nothing to await, so the end of the quit is seen through the
  // terminator.
  controller->handlePlatformEvent(AppMenuCommandEvent{AppMenuCommand::quit});
  runTask(waitUntil([&] { return terminator.calls == 1; }));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(calls.count(QStringLiteral("runtime.dispose")), 1);
}

// A quit by the system (a signal, a logout) cannot ask: it says so in the log and quits.
TEST_F(StoredLanguageAppControllerTest, AnExitRequestWithUnsavedHistoryLogsItAndQuits) {
  // The same trouble that makes requestQuit ask, so the only difference from the rows above is who
  // wants the quit.
  coordinator.historyTrouble = LocalizedMessage::keyed(QStringLiteral("historyNotSavedDiskFull"));
  int asked = 0;
  controller->setUnsavedHistoryQuestion([&](LocalizedMessage) -> QCoro::Task<UnsavedHistoryChoice> {
    ++asked;
    // Would block the quit if it were consulted; the teardown below shows that it was not.
    co_return UnsavedHistoryChoice::stay;
  });
  CapturedLog log;
  runTask(controller->handleExitRequest());
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(calls.count(QStringLiteral("runtime.dispose")), 1);
  // Searched in the joined lines because other records may surround this one.
  EXPECT_TRUE(log.lines().join(u'\n').contains(
      QStringLiteral("quitting at the system's request with the history not saved")));
}

// The native events meant for the shell.
class PlatformEventsTest : public StoredLanguageAppControllerTest {
 protected:
  // Brings the program to its normal running state with a tray copy at hand but no menu built yet,
  // so the first menu in a test is the work of its event. The window's calls are cleared for the
  // same reason.
  PlatformEventsTest() {
    runTask(controller->showWindow());
    runTask(controller->startMainApplication());
    controller->pushTrayCopy(
        TrayMenuCopy::of(context->l10n(), *coordinator.state(), false, HostPlatform::macos));
    window.calls.clear();
  }
};

TEST_F(PlatformEventsTest, QuickDisplayChangesRebuildTheTrayOnce400MsAfterTheLast) {
  controller->handlePlatformEvent(StatusItemClickedEvent{});
  // The click builds the first menu, which gives the display changes something to rebuild and a
  // glyph count to start from.
  ASSERT_EQ(tray.menus.size(), 1);
  const qsizetype glyphs = tray.glyphs.size();
  ASSERT_GT(glyphs, 0);

  // The changes come at 0, 100 and 200 ms and the loop ends at 300 ms. Each one starts the 400 ms
  // again, so the rebuild is due at 600 ms.
  for (int i = 0; i < 3; ++i) {
    controller->handlePlatformEvent(DisplayChangedEvent{});
    scheduler.advance(100ms);
  }
  // Stands at 599 ms, where a delay counted from the first or second change would already have
  // rebuilt the tray.
  scheduler.advance(299ms);
  EXPECT_EQ(tray.menus.size(), 1);
  scheduler.advance(1ms);
  EXPECT_EQ(tray.menus.size(), 2);
  // The glyph goes again: the new display may need other pixels.
  EXPECT_EQ(tray.glyphs.size(), glyphs + 1);
  // A long further wait shows that the two earlier changes left no timers of their own behind.
  scheduler.advance(1000ms);
  EXPECT_EQ(tray.menus.size(), 2);
}

TEST_F(PlatformEventsTest, StatusItemClickRebuildsTheTrayAtOnce) {
  controller->handlePlatformEvent(StatusItemClickedEvent{});
  // No time is advanced, so the click does not share the delay of the display changes.
  EXPECT_EQ(tray.menus.size(), 1);
}

TEST_F(PlatformEventsTest, MenuSettingsWhileHiddenSelectsTheSectionThenShows) {
  // Hides the window first, so that the show and focus below are really needed.
  runTask(controller->window().requestClose());
  ASSERT_EQ(window.calls.last(), QStringLiteral("hide"));
  window.calls.clear();

  controller->handlePlatformEvent(AppMenuCommandEvent{AppMenuCommand::settings});

  // Checked with no wait in between: the section is chosen and the window shown before the event
  // handler returns.
  EXPECT_EQ(coordinator.log.count(QStringLiteral("selectSection(settings)")), 1);
  EXPECT_EQ(window.calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus")}));
}

TEST_F(PlatformEventsTest, ShowMainWindowRequestShowsItWithItsLogLine) {
  runTask(controller->window().requestClose());
  window.calls.clear();
  // The expected line is logged at info, so the capture is opened down to that level.
  CapturedLog log(LogLevel::info);

  // The event has no type of its own and is recognised by its name alone; the last test with
  // another name shows that unknown names do nothing.
  controller->handlePlatformEvent(UnknownPlatformEvent{QStringLiteral("showMainWindow")});

  EXPECT_EQ(window.calls, (QStringList{QStringLiteral("show"), QStringLiteral("focus")}));
  ASSERT_EQ(log.records.size(), 1u);
  EXPECT_EQ(log.records.front().level, LogLevel::info);
  EXPECT_EQ(log.records.front().loggerName, QStringLiteral("orvane.app.window"));
  EXPECT_EQ(log.records.front().message,
            QStringLiteral("single-instance: showing the existing main window"));
}

// A permission entry of the tray that fails says so on screen, as the screens' rows do, with a
// toast titled by the entry's kind; on Linux no entry is offered (see the menu's own tests).
TEST_F(PlatformEventsTest, AFailedPermissionEntryShowsAToast) {
  // Set before the menu is built, because permission entries are offered on macOS and not on
  // Linux.
  system.platformValue = HostPlatform::macos;
  controller->pushTrayCopy(
      TrayMenuCopy::of(context->l10n(), *coordinator.state(), true, HostPlatform::macos));
  runTask(controller->rebuildTray());
  const TrayMenuEntry* paste = nullptr;
  // Permission entries sit one level down in a submenu, so the children are searched and not the
  // top level.
  for (const TrayMenuEntry& entry : lastMenu())
    for (const TrayMenuEntry& child : entry.children)
      if (child.id == QLatin1String("permission:inputInjection"))
        paste = &child;
  ASSERT_NE(paste, nullptr);
  // An empty action would throw when called below, so it is checked first.
  ASSERT_TRUE(paste->action);
  // Arms one failure for the coordinator's next action, which is the one the entry starts.
  coordinator.outcome.failNext(std::runtime_error("not_supported"));
  CapturedLog log;

  paste->action();

  // The entry's action returns nothing to await; the toast is the sign that the failure has been
  // handled.
  runTask(waitUntil([&] { return !coordinator.toasts.isEmpty(); }));
  ASSERT_EQ(coordinator.toasts.size(), 1);
  EXPECT_EQ(coordinator.toasts.first().title.messageKey, QStringLiteral("uiAccessibility"));
  EXPECT_EQ(coordinator.toasts.first().message.messageKey,
            QStringLiteral("permissionActionFailed"));
  // The log shows that the action was really tried, and tried once, so the toast comes from its
  // failure.
  EXPECT_EQ(coordinator.log.count(QStringLiteral("openAccessibilitySettings")), 1);
}

TEST_F(PlatformEventsTest, OtherEventsAreIgnored) {
  controller->handlePlatformEvent(UnknownPlatformEvent{QStringLiteral("somethingElse")});
  // An event of a known type that belongs to the overlay and not to the shell must also pass
  // without effect.
  controller->handlePlatformEvent(OverlayDismissEvent{});
  EXPECT_TRUE(window.calls.isEmpty());
  EXPECT_TRUE(tray.menus.isEmpty());
}

// Requests that arrive while the quit is under way (the runtime's flush takes a while) build
// nothing the quit has already passed: no coordinator start, no window, no new tray.
struct DuringQuitCase {
  const char* name;
  // Takes the controller as an argument because the rows are built before any fixture exists.
  std::function<void(AppController&)> request;
};
// Lets a failing row be printed by its name, since a std::function has no readable form.
void PrintTo(const DuringQuitCase& c, std::ostream* os) {
  *os << c.name;
}

// Starts from a stored language but not from a running program, so a coordinator start during the
// quit would show in the call log and in the phase.
class DuringQuitTest : public StoredLanguageAppControllerTest,
                       public ::testing::WithParamInterface<DuringQuitCase> {};

TEST_P(DuringQuitTest, BuildsNothingTheQuitWouldLeaveBehind) {
  controller->pushTrayCopy(
      TrayMenuCopy::of(context->l10n(), *coordinator.state(), false, HostPlatform::macos));
  // Builds the tray before the quit, so there is one to destroy and a menu count that must not
  // grow.
  runTask(controller->rebuildTray());
  shutdownTakes = 2000ms;
  bool quitDone = false;
  auto quitting = track(controller->quit(), quitDone);
  // Half of the 2000 ms teardown has passed: the quit is past its beginning but the flush is still
  // open.
  scheduler.advance(1000ms);
  // Taken after the quit began, so any later menu can only come from the request.
  const qsizetype menus = tray.menus.size();

  GetParam().request(*controller);
  // Ends the teardown at 2000 ms. A display change made at 1000 ms would have rebuilt the tray at
  // 1400 ms, which lies within this step.
  scheduler.advance(1000ms);
  // One more second after the quit, to catch work that a request had put off until later.
  scheduler.advance(1000ms);

  EXPECT_TRUE(quitDone);
  EXPECT_EQ(calls.count(QStringLiteral("coordinator.start")), 0);
  // The phase must not reach running either, or the shell would count as started while it is being
  // taken down.
  EXPECT_NE(controller->phase(), AppPhase::running);
  EXPECT_TRUE(window.calls.isEmpty()) << window.calls.join(u' ').toStdString();
  EXPECT_EQ(tray.menus.size(), menus);
  // Exactly one: the tray was destroyed by the quit, and no request brought it back to be
  // destroyed again.
  EXPECT_EQ(tray.destroyCalls, 1);
}

// The first three rows call methods that return a task, which is detached so that the test need
// not wait for it. The other three go through the event handler, the way native requests arrive,
// and need no task.
INSTANTIATE_TEST_SUITE_P(
    Requests, DuringQuitTest,
    ::testing::Values(
        DuringQuitCase{"StartMainApplication",
                       [](AppController& c) { detachForTest(c.startMainApplication()); }},
        DuringQuitCase{"ShowWindow", [](AppController& c) { detachForTest(c.showWindow()); }},
        DuringQuitCase{"OpenMainWindow",
                       [](AppController& c) { detachForTest(c.openMainWindow()); }},
        DuringQuitCase{"StatusItemClick",
                       [](AppController& c) { c.handlePlatformEvent(StatusItemClickedEvent{}); }},
        DuringQuitCase{"DisplayChange",
                       [](AppController& c) { c.handlePlatformEvent(DisplayChangedEvent{}); }},
        DuringQuitCase{"ShowMainWindowEvent",
                       [](AppController& c) {
                         c.handlePlatformEvent(
                             UnknownPlatformEvent{QStringLiteral("showMainWindow")});
                       }}),
    [](const ::testing::TestParamInfo<DuringQuitCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
