// The menu-bar item's menu and its controller.
#include <gtest/gtest.h>

#include "core/src/history/history_record.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/held_calls.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "ui/kit/state/recording_tray_host.h"
#include "ui/shell/tray_controller.h"

#include <memory>

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// All cases but the Chinese one in the permission table build their copy from this English
// catalogue, so expected labels are written out literally.
const AppL10n kEnglish = AppL10n::forLanguage(LumethUILanguage::en);

// Flattens one menu level to its ids in order. Separators come out as "-", so comparing the list
// checks grouping and order together. Children are not visited; a submenu needs its own call.
QStringList ids(const QList<TrayMenuEntry>& entries) {
  QStringList out;
  for (const TrayMenuEntry& entry : entries)
    out << entry.id;
  return out;
}

// Returns a pointer into `entries`, so the list must outlive every use of the result. Only the
// given level is searched and the first match wins, which makes it useless for separators, as they
// share the id "-". An id the layout leaves out gives nullptr.
const TrayMenuEntry* find(const QList<TrayMenuEntry>& entries, const QString& id) {
  for (const TrayMenuEntry& entry : entries)
    if (entry.id == id)
      return &entry;
  return nullptr;
}

// Leaving `cleaned` out keeps that transcript null, so the label can only come from `optimized`.
// Passing a null `optimized` with a cleaned text exercises the fallback between the two.
HistoryRecord record(const QString& id, RecordingMode mode, const QString& optimized,
                     const QString& cleaned = {}) {
  HistoryRecord r;
  r.id = id;
  r.mode = mode;
  r.optimizedText = optimized;
  r.cleanedTranscript = cleaned;
  return r;
}

// Shared starting point for the expected labels: 65 seconds elapsed reads as "01:05", the
// microphone as allowed and accessibility as denied. The third permission is left at its default,
// which the menu shows as "Unknown". Changing a value here breaks the literal texts in several
// tests.
OrvaneCoordinatorState stateWith(RecorderState recorder, QList<HistoryRecord> history = {}) {
  OrvaneCoordinatorState state;
  state.recorderState = recorder;
  state.history = SharedList<HistoryRecord>::of(std::move(history));
  state.recordingElapsed = 65s;
  state.permissions.microphone = PermissionStatus::authorized;
  state.permissions.accessibility = PermissionStatus::denied;
  return state;
}

TEST(TrayMenuTest, FullAndShortLayouts) {
  const OrvaneCoordinatorState idle = stateWith(RecorderIdle{});
  // The boolean given to the copy selects the layout. With true the menu has the status line,
  // permissions, recent items and settings; with false those four go, together with the separators
  // that would otherwise stand doubled or at the top.
  EXPECT_EQ(
      ids(buildTrayMenu(idle, TrayMenuCopy::of(kEnglish, idle, true, HostPlatform::macos), true,
                        true, true, {})),
      (QStringList{"status", "-", "showWindow", "-", "voiceInput", "meeting", "-", "permissions",
                   "recent", "-", "settings", "checkForUpdates", "-", "quit"}));
  EXPECT_EQ(ids(buildTrayMenu(idle, TrayMenuCopy::of(kEnglish, idle, false, HostPlatform::macos),
                              true, true, true, {})),
            (QStringList{"showWindow", "-", "voiceInput", "meeting", "-", "checkForUpdates", "-",
                         "quit"}));
}

TEST(TrayMenuTest, RecentActivityShowsTheThreeNewestAsSnippets) {
  // Longer than the 48 characters a snippet keeps, so the label must be cut.
  const QString sixty = QString(60, u'x');
  const OrvaneCoordinatorState state = stateWith(
      RecorderIdle{},
      {record("r1", RecordingMode::singleSpeaker, sixty),
       record("r2", RecordingMode::multiSpeaker, QString(), "  first line  \nsecond line"),
       record("r3", RecordingMode::singleSpeaker, "short"),
       record("r4", RecordingMode::singleSpeaker, "four"),
       record("r5", RecordingMode::singleSpeaker, "five")});
  const QList<TrayMenuEntry> menu = buildTrayMenu(
      state, TrayMenuCopy::of(kEnglish, state, true, HostPlatform::macos), true, true, true, {});
  const TrayMenuEntry* recent = find(menu, "recent");
  ASSERT_NE(recent, nullptr);
  // The first three records in list order are taken, so the history has to arrive newest first; r4
  // and r5 are dropped. The record's id is part of the entry's id.
  ASSERT_EQ(ids(recent->children), (QStringList{"recent:r1", "recent:r2", "recent:r3"}));
  // Sixty characters become the first 48 plus an ellipsis, behind the title of the record's mode.
  EXPECT_EQ(recent->children[0].label,
            QStringLiteral("Voice Typing · ") + QString(48, u'x') + QStringLiteral("…"));
  // r2 has no optimized text, so the cleaned transcript is used: its first line, without the
  // surrounding spaces. The second line is left out and adds no ellipsis.
  EXPECT_EQ(recent->children[1].label, QStringLiteral("Meeting · first line"));

  const OrvaneCoordinatorState empty = stateWith(RecorderIdle{});
  const QList<TrayMenuEntry> emptyMenu = buildTrayMenu(
      empty, TrayMenuCopy::of(kEnglish, empty, true, HostPlatform::macos), true, true, true, {});
  const TrayMenuEntry* none = find(emptyMenu, "recent");
  // An empty history keeps the submenu and puts one disabled placeholder in it, so the entry does
  // not open onto nothing.
  ASSERT_EQ(none->children.size(), 1);
  EXPECT_EQ(none->children[0].id, QStringLiteral("recent:empty"));
  EXPECT_EQ(none->children[0].label, QStringLiteral("No recordings yet."));
  EXPECT_FALSE(none->children[0].enabled);
}

TEST(TrayMenuTest, SnippetCountsCodePoints) {
  const QString emoji = QStringLiteral("😀");
  // This emoji takes two UTF-16 units, so 50 of them have a QString size of 100. Cutting at 48
  // units would leave 24 emoji, and cutting at an odd unit would split a surrogate pair; the
  // expected result keeps 48 whole emoji, which is 96 units.
  QString text;
  for (int i = 0; i < 50; ++i)
    text += emoji;
  QString expected;
  for (int i = 0; i < 48; ++i)
    expected += emoji;
  EXPECT_EQ(trayRecordSnippet(text), expected + QStringLiteral("…"));
  // Exactly 48 characters is the boundary: the text comes back unchanged, without an ellipsis.
  EXPECT_EQ(trayRecordSnippet(QString(48, u'y')), QString(48, u'y'));
}

TEST(TrayMenuTest, UpdaterEntry) {
  // An updater can be configured and still be unable to check. Both situations disable the entry,
  // but only the unconfigured one explains itself with a detail text.
  struct Case {
    const char* name;
    bool configured;
    bool canCheck;
    bool enabled;
    std::optional<QString> detail;
  };
  const Case cases[] = {
      {"not configured", false, false, false, QStringLiteral("Not available in this build")},
      {"unable to check", true, false, false, std::nullopt},
      {"ready", true, true, true, std::nullopt},
  };
  int checks = 0;
  TrayMenuActions actions;
  actions.checkForUpdates = [&checks] { ++checks; };
  const OrvaneCoordinatorState state = stateWith(RecorderIdle{});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // `buildTrayMenu` takes "can check" before "configured", the reverse of the order in `Case`.
    // Both are plain booleans, so swapping them would compile without complaint.
    const QList<TrayMenuEntry> menu =
        buildTrayMenu(state, TrayMenuCopy::of(kEnglish, state, false, HostPlatform::macos),
                      c.canCheck, c.configured, true, actions);
    const TrayMenuEntry* updates = find(menu, "checkForUpdates");
    EXPECT_EQ(updates->enabled, c.enabled);
    EXPECT_EQ(updates->detail, c.detail);
    // A disabled entry carries no callback at all, even though `actions` supplies one; the enabled
    // flag and the presence of an action go together.
    EXPECT_EQ(static_cast<bool>(updates->action), c.enabled);
  }
  // The menu is a temporary here. It lives until the end of the full expression, so the pointer
  // from `find` is still valid while `action()` runs; storing that pointer and calling it in a
  // later statement would leave it dangling. The loop above only tests whether actions exist, so
  // this is the single call counted.
  find(buildTrayMenu(state, TrayMenuCopy::of(kEnglish, state, false, HostPlatform::macos), true,
                     true, true, actions),
       "checkForUpdates")
      ->action();
  EXPECT_EQ(checks, 1);
}

TEST(TrayMenuTest, StatusLineAndRecordingEntriesPerRecorderState) {
  // Expected labels per recorder state. Only the entry of the mode being recorded turns into
  // "Stop", and pausing does not turn it back; the other mode's entry keeps saying "Start".
  struct Case {
    const char* name;
    RecorderState recorder;
    QString status;
    QString dictation;
    QString meeting;
  };
  const Case cases[] = {
      {"idle", RecorderIdle{}, "Ready", "Start voice typing", "Start meeting"},
      {"dictating", RecorderRecording{RecordingMode::singleSpeaker},
       "Recording Voice Typing · 01:05", "Stop voice typing", "Start meeting"},
      {"meeting", RecorderRecording{RecordingMode::multiSpeaker}, "Recording Meeting · 01:05",
       "Start voice typing", "Stop meeting"},
      {"paused meeting", RecorderPaused{RecordingMode::multiSpeaker}, "Paused Meeting · 01:05",
       "Start voice typing", "Stop meeting"},
      {"processing a meeting", RecorderProcessing{RecordingMode::multiSpeaker},
       "Transcribing Voice Typing", "Start voice typing", "Start meeting"},
      {"failed", RecorderFailed{LocalizedMessage::literal(QStringLiteral("x"))},
       "Microphone permission is required to record.", "Start voice typing", "Start meeting"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OrvaneCoordinatorState state = stateWith(c.recorder);
    const QList<TrayMenuEntry> menu = buildTrayMenu(
        state, TrayMenuCopy::of(kEnglish, state, true, HostPlatform::macos), true, true, true, {});
    EXPECT_EQ(find(menu, "status")->label, c.status);
    // The status line is information, so it stays disabled in every recorder state.
    EXPECT_FALSE(find(menu, "status")->enabled);
    EXPECT_EQ(find(menu, "voiceInput")->label, c.dictation);
    EXPECT_EQ(find(menu, "meeting")->label, c.meeting);
  }
}

TEST(TrayMenuTest, PermissionEntriesAskThroughTheirKind) {
  QList<PermissionKind> requested;
  TrayMenuActions actions;
  actions.requestPermission = [&requested](PermissionKind kind) { requested << kind; };
  const OrvaneCoordinatorState state = stateWith(RecorderIdle{});
  const QList<TrayMenuEntry> menu =
      buildTrayMenu(state, TrayMenuCopy::of(kEnglish, state, true, HostPlatform::macos), true, true,
                    true, actions);
  const TrayMenuEntry* permissions = find(menu, "permissions");
  ASSERT_EQ(ids(permissions->children),
            (QStringList{"permission:microphone", "permission:inputInjection",
                         "permission:globalKeyObservation"}));
  EXPECT_EQ(permissions->children[0].label, QStringLiteral("Microphone · Allowed"));
  // Index 1 is the input injection entry, as the id check above has established. Its action must
  // pass its own kind, not the first one or all of them.
  permissions->children[1].action();
  EXPECT_EQ(requested, QList<PermissionKind>{PermissionKind::inputInjection});
}

// The entries carry the titles the screens use on that host and are offered only where their
// action can change what they show: on Linux the statuses are probes of the session, which no
// settings page changes, so the entries are status lines only.
struct PermissionEntriesRow {
  const char* name;
  HostPlatform platform;
  LumethUILanguage language;
  QStringList labels;
  // True when the entries are enabled and have an action. The test then expects three requests,
  // one per entry, and otherwise none.
  bool offered;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes.
void PrintTo(const PermissionEntriesRow& row, std::ostream* out) {
  *out << row.name;
}

class PermissionEntriesTest : public ::testing::TestWithParam<PermissionEntriesRow> {};

TEST_P(PermissionEntriesTest, UseTheHostsTitlesAndOfferOnlyWhatHelps) {
  const PermissionEntriesRow& row = GetParam();
  QList<PermissionKind> requested;
  TrayMenuActions actions;
  actions.requestPermission = [&requested](PermissionKind kind) { requested << kind; };
  const OrvaneCoordinatorState state = stateWith(RecorderIdle{});
  const QList<TrayMenuEntry> menu = buildTrayMenu(
      state, TrayMenuCopy::of(AppL10n::forLanguage(row.language), state, true, row.platform), true,
      true, true, actions);
  const TrayMenuEntry* permissions = find(menu, "permissions");
  ASSERT_NE(permissions, nullptr);
  // The parent stays enabled even where its children are not, so the submenu can still be opened
  // to read the statuses.
  EXPECT_TRUE(permissions->enabled);
  QStringList labels;
  for (const TrayMenuEntry& entry : permissions->children) {
    labels << entry.label;
    EXPECT_EQ(entry.enabled, row.offered) << entry.id.toStdString();
    EXPECT_EQ(static_cast<bool>(entry.action), row.offered) << entry.id.toStdString();
    if (entry.action)
      entry.action();
  }
  EXPECT_EQ(labels, row.labels);
  EXPECT_EQ(requested.size(), row.offered ? 3 : 0);
}

// The rows share one state, so differences in the labels come from platform and language alone:
// the same denied permission is "Automatic Paste" on Linux and "Accessibility" on macOS. The name
// generator returns `name`, which must therefore be unique and free of spaces and dashes.
INSTANTIATE_TEST_SUITE_P(
    Hosts, PermissionEntriesTest,
    ::testing::Values(PermissionEntriesRow{"linuxEnglish",
                                           HostPlatform::linux,
                                           LumethUILanguage::en,
                                           {"Microphone · Allowed", "Automatic Paste · Denied",
                                            "Global Shortcuts · Unknown"},
                                           false},
                      PermissionEntriesRow{
                          "linuxChinese",
                          HostPlatform::linux,
                          LumethUILanguage::zhHans,
                          {"麦克风 · 已允许", "自动粘贴 · 已拒绝", "全局快捷键 · 未知"},
                          false},
                      PermissionEntriesRow{"macosEnglish",
                                           HostPlatform::macos,
                                           LumethUILanguage::en,
                                           {"Microphone · Allowed", "Accessibility · Denied",
                                            "Input Monitoring · Unknown"},
                                           true}),
    [](const auto& info) { return std::string(info.param.name); });

// The last boolean before `actions` is false here, and that alone takes the recording entries out
// of use: the recorder is idle and both handlers are supplied. Showing the window and quitting
// must keep working in both layouts.
TEST(TrayMenuTest, ADegradedRuntimeOffersNoRecording) {
  int toggles = 0;
  TrayMenuActions actions;
  actions.toggleDictation = [&toggles] { ++toggles; };
  actions.toggleMeeting = [&toggles] { ++toggles; };
  const OrvaneCoordinatorState state = stateWith(RecorderIdle{});
  for (bool shell : {true, false}) {
    const QList<TrayMenuEntry> menu =
        buildTrayMenu(state, TrayMenuCopy::of(kEnglish, state, shell, HostPlatform::macos), true,
                      true, false, actions);
    for (const char* id : {"voiceInput", "meeting"}) {
      EXPECT_FALSE(find(menu, id)->enabled) << id;
      EXPECT_FALSE(find(menu, id)->action) << id;
    }
    EXPECT_TRUE(find(menu, "showWindow")->enabled);
    EXPECT_TRUE(find(menu, "quit")->enabled);
  }
  EXPECT_EQ(toggles, 0);
}

class TrayControllerTest : public ::testing::Test {
 protected:
  CoordinatorStatePtr state(RecorderState recorder) {
    return std::make_shared<const OrvaneCoordinatorState>(stateWith(recorder));
  }
  // Runs one whole update to its end before returning, so a test can inspect the host straight
  // afterwards. The copy is derived from the same state that is passed along, which keeps the two
  // consistent.
  void update(RecorderState recorder) {
    const CoordinatorStatePtr s = state(recorder);
    runTask(tray.update(s, TrayMenuCopy::of(kEnglish, *s, false, HostPlatform::macos), true, true));
  }

  // Declaration order matters: the controller is constructed from the scheduler and the host, so
  // both must come before it. Members are destroyed in reverse, so it also goes first.
  FakeScheduler scheduler;
  RecordingTrayHost host;
  TrayController tray{host, scheduler, {}};
};

TEST_F(TrayControllerTest, TheGlyphGoesOncePerName) {
  update(RecorderIdle{});
  update(RecorderIdle{});
  update(RecorderRecording{RecordingMode::singleSpeaker});
  // Three updates send two glyphs, since the second one repeats the name "waveform". The tool tip
  // and the menu are not filtered this way and go out each time.
  EXPECT_EQ(host.glyphs,
            (QList<RecordingTrayHost::Glyph>{{"waveform", false}, {"record.circle.fill", true}}));
  EXPECT_EQ(host.tooltips, (QStringList{"Orvane", "Orvane", "Orvane"}));
  EXPECT_EQ(host.menus.size(), 3);
}

TEST_F(TrayControllerTest, ABurstOfRebuildsBecomesOneWithTheGlyph) {
  // Sends the glyph once up front, so that a second one later can only come from the scheduled
  // rebuild.
  update(RecorderIdle{});
  int rebuilds = 0;
  const auto rebuild = [&] {
    ++rebuilds;
    update(RecorderIdle{});
  };
  tray.scheduleRebuild(rebuild);
  scheduler.advance(100ms);
  tray.scheduleRebuild(rebuild);
  scheduler.advance(100ms);
  tray.scheduleRebuild(rebuild);
  // Each request restarts a 400 ms wait. The last one came at 200 ms, so at 599 ms nothing has run
  // and at 600 ms the single rebuild does. Without the restart, the first request would already
  // have fired at 400 ms.
  scheduler.advance(399ms);
  EXPECT_EQ(rebuilds, 0);
  scheduler.advance(1ms);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(host.glyphs.size(), 2);  // sent again although the name did not change
  // The two earlier requests were replaced, not queued, so no late rebuild follows.
  scheduler.advance(1000ms);
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(TrayControllerTest, DisposeCancelsARebuildAndDestroysTheItem) {
  int rebuilds = 0;
  tray.scheduleRebuild([&] { ++rebuilds; });
  // Disposal comes before the clock moves, so the rebuild is still pending when it is cancelled.
  runTask(tray.dispose());
  scheduler.advance(1000ms);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(host.destroyCalls, 1);
}

// A tray host whose calls are held (see HeldCalls).
class HeldTrayHost final : public TrayHost {
 public:
  QCoro::Task<void> setGlyph(QString, bool) override { return pass(QStringLiteral("setGlyph")); }
  QCoro::Task<void> setTooltip(QString) override { return pass(QStringLiteral("setTooltip")); }
  QCoro::Task<void> setMenu(QList<TrayMenuEntry>) override {
    return pass(QStringLiteral("setMenu"));
  }
  QCoro::Task<void> setAppearance(bool) override { return pass(QStringLiteral("setAppearance")); }
  QCoro::Task<void> destroy() override { return pass(QStringLiteral("destroy")); }

  HeldCalls held;

 private:
  // The call is recorded before it waits at the gate, so a test can see which step an update is
  // stuck in.
  QCoro::Task<void> pass(QString name) { return held.pass(std::move(name)); }
};

struct TrayGoneCase {
  const char* name;
  // Whether an earlier update already sent the glyph, so that the held one starts at the tool tip.
  bool glyphSent;
  // The first host call of the held update, and the only one that may be recorded.
  QString heldCall;
};

class TrayControllerGoneTest : public ::testing::TestWithParam<TrayGoneCase> {};

// The quit destroys the tray controller while a rebuild may wait for the host: the rest of the
// update is dropped, and nothing reaches the host through the dead controller.
TEST_P(TrayControllerGoneTest, NoStepRunsAfterTheControllerIsGone) {
  const TrayGoneCase& c = GetParam();
  FakeScheduler scheduler;
  HeldTrayHost host;
  // Held by pointer so that the test can destroy the controller while its update is suspended. The
  // host, the state and the copy stay alive in the test.
  auto tray = std::make_unique<TrayController>(host, scheduler, TrayMenuActions{});
  const auto state = std::make_shared<const OrvaneCoordinatorState>(stateWith(RecorderIdle{}));
  const TrayMenuCopy copy = TrayMenuCopy::of(kEnglish, *state, false, HostPlatform::macos);
  if (c.glyphSent)
    runTask(tray->update(state, copy, true, true));
  // Forgets the calls of the preparing update; the gate closes only now, because that update had
  // to run through.
  host.held.calls.clear();
  host.held.gate.hold();
  // The task starts at once and runs up to its first host call, where the gate suspends it.
  QCoro::Task<void> updating = tray->update(state, copy, true, true);
  ASSERT_EQ(host.held.calls, QStringList{c.heldCall});
  // The controller must go before the gate opens. In the other order the update could finish
  // normally and the test would prove nothing. Running the task to its end afterwards shows that
  // the resumed coroutine ends without sending a further step.
  tray.reset();
  host.held.gate.release();
  runTask(std::move(updating));
  EXPECT_EQ(host.held.calls, QStringList{c.heldCall});
}

INSTANTIATE_TEST_SUITE_P(
    Steps, TrayControllerGoneTest,
    ::testing::Values(TrayGoneCase{"Glyph", false, QStringLiteral("setGlyph")},
                      TrayGoneCase{"Tooltip", true, QStringLiteral("setTooltip")}),
    [](const ::testing::TestParamInfo<TrayGoneCase>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::test
