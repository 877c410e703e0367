// The home page over a fake coordinator with a real entry controller in a temporary folder:
// what each control calls, the clock's minute timer, today's entries and the mascot's motion.
#include "ui/features/home/home_page.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QGuiApplication>
#include <QSignalBlocker>
#include <QTest>
#include <algorithm>

#include "core/src/capture/capture_entry_controller.h"
#include "core/src/history/history_record.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/wait_until.h"
#include "ui/features/home/home_decoration_views.h"
#include "ui/features/home/home_today_entries.h"
#include "ui/features/home/home_widgets.h"
#include "ui/kit/theme/motion_policy.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/orvane_banner.h"

namespace orvane {
namespace {

using test::FakeAppContext;
using test::runTask;

// Builds a HomePage over a fake context whose coordinator logs the calls made to it; a test
// publishes a state or activates a control and then compares the log or the widgets. The fixture
// sets the clock and loads the entry controller, but the page waits for build(), so a test can
// first prepare entries, motion or time. Changes to entries finish asynchronously, which is why
// settle() stands between a row's action and the checks on its outcome. The tests move the clock
// and scheduler by hand, so minute turns, midnight and mascot frames come at exact moments.
Instant localTime(int year, int month, int day, int hour, int minute, int second = 0) {
  return instantFromDateTime(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

class HomePageTest : public ::testing::Test {
 protected:
  HomePageTest() : theme(LumethColorScheme::light, QString()) {
    // One second short of a minute turn: the clock test relies on 09:41:59 staying 09:41 for 999
    // ms and becoming 09:42 with one more.
    shell.clock.setNow(localTime(2026, 3, 14, 9, 41, 59));
    // Run to its end here, so that a page built later finds the controller already loaded.
    runTask(entries().load());
  }

  CaptureEntryController& entries() { return shell.coordinator.entries(); }
  // The page is null until this runs. todayRows() dereferences it, and so does anyRunning() as
  // soon as there is an entry, so call this before either of them or settle().
  void build() {
    page = std::make_unique<HomePage>(theme, *shell.context);
    page->resize(1000, 880);
  }
  // Returns the item that create() gives back, not the local one passed in; the deletion test
  // hands that item on to deleteEntry(). The content is "Entry " plus the id, which is how the
  // undo toast for "note" comes to read "Entry note".
  EntryItem addEntry(const QString& id, Instant at, QString source = entry_source::voiceAgent,
                     std::optional<EntryTask> task = std::nullopt) {
    EntryItem entry = EntryItem::make(id, QStringLiteral("Entry ") + id, std::move(source), at);
    entry.task = std::move(task);
    return runTask(entries().create(entry));
  }
  // Rows of another type are skipped, so an empty list means that no entry is shown, not that the
  // section holds no widget.
  QList<TodayRow*> todayRows() const {
    QList<TodayRow*> rows;
    for (QWidget* row : page->today()->section()->rows())
      if (auto* today = qobject_cast<TodayRow*>(row))
        rows << today;
    return rows;
  }
  // Finds the row by its object name and gives null if the entry is not among the shown rows. Look
  // a row up again once a change has settled instead of keeping the pointer, so the check does not
  // depend on the old widget surviving the update.
  TodayRow* todayRow(const QString& id) const {
    for (TodayRow* row : todayRows())
      if (row->objectName() == QStringLiteral("today-") + id)
        return row;
    return nullptr;
  }
  // The call is matched with its arguments, as in "selectSection(tasks)"; a bare method name
  // counts only calls logged without any.
  qsizetype logged(const QString& call) const { return shell.coordinator.log.count(call); }
  // Four dictations "Note 0" … "Note 3", newest first, as the coordinator's history.
  QList<HistoryRecord> publishFourNotes() {
    QList<HistoryRecord> history;
    for (int i = 0; i < 4; ++i) {
      HistoryRecord record;
      record.optimizedText = QStringLiteral("Note %1").arg(i);
      history << record;
    }
    shell.coordinator.publish(
        [&](OrvaneCoordinatorState& s) { s.history = SharedList<HistoryRecord>::of(history); });
    // No id is set above, so a caller that needs one, for example to find the row "recent-" + id,
    // has to read it from this list.
    return history;
  }
  // First the page must report no entry as running, then the controller's outstanding work is run
  // out, so the checks that follow see a finished row and a finished write. Without this wait they
  // would meet the change halfway, as the double click test does on purpose.
  void settle() {
    runTask(test::waitUntil([this] { return !anyRunning(); }));
    runTask(entries().pendingWork());
  }
  // Asks about the controller's entries rather than the visible rows, so an entry beyond the
  // displayed three still holds settle() back.
  bool anyRunning() {
    for (const EntryItem& e : entries().entries())
      if (page->today()->isRunning(e.id))
        return true;
    return false;
  }

  // Members are destroyed in reverse order, so the page goes first, while the theme and the
  // context it was built on still exist. Keep it declared last.
  FakeAppContext shell;
  Theme theme;
  std::unique_ptr<HomePage> page;
};

TEST_F(HomePageTest, ShortcutRowsActByRecorderState) {
  build();
  // Each flag serves twice: as whether the row has a tap handler and as the number of calls its
  // activation must log. A paused recorder behaves like a meeting, so the dictation row is dead
  // there, and while processing neither recording row reacts.
  const struct {
    const char* name;
    RecorderState recorder;
    bool dictation;
    bool meeting;
  } cases[] = {
      {"idle", RecorderIdle{}, true, true},
      {"failed", RecorderFailed{}, true, true},
      {"dictating", RecorderRecording{RecordingMode::singleSpeaker}, true, false},
      {"meeting", RecorderRecording{RecordingMode::multiSpeaker}, false, true},
      {"paused", RecorderPaused{}, false, true},
      {"processing", RecorderProcessing{}, false, false},
  };
  for (const auto& c : cases) {
    shell.coordinator.publish([&](OrvaneCoordinatorState& s) { s.recorderState = c.recorder; });
    // Cleared after the publish, so the counts below hold only what the three activations of this
    // case caused.
    shell.coordinator.log.calls.clear();
    EXPECT_EQ(page->dictationRow()->hasTapHandler(), c.dictation) << c.name;
    EXPECT_EQ(page->meetingRow()->hasTapHandler(), c.meeting) << c.name;
    ASSERT_TRUE(page->todoRow()->hasTapHandler()) << c.name;
    page->dictationRow()->activate();
    page->meetingRow()->activate();
    page->todoRow()->activate();
    EXPECT_EQ(logged("toggleSingleSpeakerRecording"), c.dictation ? 1 : 0) << c.name;
    EXPECT_EQ(logged("toggleMultiSpeakerRecording"), c.meeting ? 1 : 0) << c.name;
    EXPECT_EQ(logged("toggleQuickCapture"), 1) << c.name;
  }
}

TEST_F(HomePageTest, RecentRowSelectsTheRecordThenTheHistory) {
  build();
  // Empty history: one muted row that does not react.
  ASSERT_EQ(page->recent()->rows().size(), 1);
  auto* empty = qobject_cast<HomeListRow*>(page->recent()->rows().first());
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->isMuted());
  EXPECT_FALSE(empty->hasTapHandler());
  empty->activate();
  EXPECT_TRUE(shell.coordinator.log.calls.isEmpty());

  const QList<HistoryRecord> history = publishFourNotes();
  // Four records give three rows: the list is capped, and the fourth record stays in the state
  // without a row.
  ASSERT_EQ(page->recent()->rows().size(), 3);
  auto* second = page->recent()->findChild<HomeListRow*>(QStringLiteral("recent-") + history[1].id);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->title(), QStringLiteral("Note 1"));
  second->activate();
  // Comparing the whole log also checks the order, the record before the section, and that nothing
  // else was called.
  EXPECT_EQ(shell.coordinator.log.calls,
            (QStringList{"selectHistory(" + history[1].id + ")", "selectSection(history)"}));
  shell.coordinator.log.calls.clear();
  // The heading opens the section without selecting a record, so a single call is expected.
  page->recent()->eyebrowRow()->activate();
  EXPECT_EQ(shell.coordinator.log.calls, QStringList{"selectSection(history)"});
}

// A page once shown and then hidden (the window closed, another section) takes what changes
// without laying itself out, and is laid out when it shows again as a page shown with that
// state from the start.
TEST_F(HomePageTest, AHiddenPageIsLaidOutWhenItShowsAgain) {
  build();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  // Taken while the page is shown with an empty history; it is the reference both for "not laid
  // out yet" and for "laid out again".
  const QRect emptyRecent = page->recent()->geometry();
  page->hide();

  publishFourNotes();
  ASSERT_EQ(page->recent()->rows().size(), 3);
  // The rows are already the new ones while the geometry is still the old one: content follows the
  // state at once, layout does not.
  EXPECT_EQ(page->recent()->geometry(), emptyRecent) << "laid out while hidden";

  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  // Same theme, context and size as the first page, so any difference in geometry can only come
  // from having been hidden. Comparing two pages also avoids writing down pixel values that depend
  // on fonts.
  HomePage fresh(theme, *shell.context);
  fresh.resize(page->size());
  fresh.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
  // Guards the comparison below: had the three rows not changed the geometry, matching the fresh
  // page would not prove a new layout.
  EXPECT_NE(page->recent()->geometry(), emptyRecent);
  EXPECT_EQ(page->recent()->geometry(), fresh.recent()->geometry());
  EXPECT_EQ(page->canvas()->size(), fresh.canvas()->size());
  for (qsizetype i = 0; i < page->stats().size(); ++i)
    EXPECT_EQ(page->stats()[i]->geometry(), fresh.stats()[i]->geometry()) << i;
}

TEST_F(HomePageTest, BannerActions) {
  build();
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.errorMessage = LocalizedMessage::keyed(QStringLiteral("uiTranscriptionFailed"));
  });
  ASSERT_FALSE(page->banner()->isHidden());
  ASSERT_NE(page->banner()->action(), nullptr);
  page->banner()->action()->activate();
  EXPECT_EQ(logged("copyDiagnostics"), 1);

  // The error goes in the same publish that denies the microphone, so the banner passes from one
  // message to the other. Its action is fetched again afterwards, since it now has to lead
  // elsewhere.
  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.errorMessage.reset();
    s.permissions.microphone = PermissionStatus::denied;
  });
  ASSERT_NE(page->banner()->action(), nullptr);
  page->banner()->action()->activate();
  EXPECT_EQ(logged("openPermissionsGuide"), 1);

  shell.coordinator.publish([](OrvaneCoordinatorState& s) {
    s.permissions.microphone = PermissionStatus::authorized;
    s.permissions.accessibility = PermissionStatus::authorized;
  });
  EXPECT_TRUE(page->banner()->isHidden());
}

TEST_F(HomePageTest, ClockTurnsOverAtTheMinuteAndItsTimerGoesWithTheLine) {
  // The shell may have timers of its own, so the line's timer is counted against this number
  // rather than against zero.
  const std::size_t before = shell.scheduler.pendingCount();
  auto line =
      std::make_unique<HomeStatusLine>(theme, shell.clock, shell.scheduler, QStringLiteral("en"));
  EXPECT_TRUE(line->clockText().endsWith(QStringLiteral("09:41")))
      << line->clockText().toStdString();
  // 09:41:59 plus 999 ms is still 09:41; the next millisecond makes it 09:42:00, and a further
  // 60,000 ms makes it 09:43:00.
  shell.scheduler.advance(Millis(999));
  EXPECT_TRUE(line->clockText().endsWith(QStringLiteral("09:41")));
  shell.scheduler.advance(Millis(1));
  EXPECT_TRUE(line->clockText().endsWith(QStringLiteral("09:42")))
      << line->clockText().toStdString();
  shell.scheduler.advance(Millis(60'000));
  EXPECT_TRUE(line->clockText().endsWith(QStringLiteral("09:43")));
  // One timer after two turns: it is armed anew each time and does not pile up.
  EXPECT_EQ(shell.scheduler.pendingCount(), before + 1);
  line.reset();
  EXPECT_EQ(shell.scheduler.pendingCount(), before);
}

TEST_F(HomePageTest, MascotRestsWhileReducedMotionIsAskedAndStartsWhenAllowed) {
  // Set before build(), so the mascot is created with motion already refused and must not start
  // even briefly.
  shell.context->motion().setAnimationsAllowed(false);
  build();
  Mascot* mascot = page->greetingLine()->mascot();
  EXPECT_FALSE(mascot->isAnimating());
  EXPECT_EQ(mascot->pose().floatOffset, 0);
  EXPECT_EQ(mascot->pose().eyeOpenness, 1);
  shell.context->motion().setAnimationsAllowed(true);
  // The same object has to react to the policy; a page that replaced its mascot would fail here.
  EXPECT_EQ(page->greetingLine()->mascot(), mascot);
  EXPECT_TRUE(mascot->isAnimating());
  shell.context->motion().setAnimationsAllowed(false);
  EXPECT_FALSE(mascot->isAnimating());
  // Refusing motion puts the figure back to its resting pose, unlike hiding, which keeps the pose
  // it had.
  EXPECT_EQ(mascot->pose().floatOffset, 0);
}

// The figure moves only while it is shown, goes on from where it paused, and between two of
// its frames nothing of it is due: the program sleeps.
TEST_F(HomePageTest, MascotMovesOnlyWhileShownAndPausesWhereItWas) {
  shell.context->motion().setAnimationsAllowed(true);
  build();
  Mascot* mascot = page->greetingLine()->mascot();
  // The two queries differ: isAnimating() says that motion is allowed, isRunning() that frames are
  // really being timed, which also needs the page to be shown.
  EXPECT_TRUE(mascot->isAnimating());
  EXPECT_FALSE(mascot->isRunning());
  // Counted with the page built but hidden, so the one timer added by show() is the mascot's.
  const std::size_t hiddenTimers = shell.scheduler.pendingCount();
  page->show();
  ASSERT_TRUE(mascot->isRunning());
  EXPECT_EQ(shell.scheduler.pendingCount(), hiddenTimers + 1);

  // The frames depend on the scale in device pixels, so they are computed from the mascot's own
  // height and pixel ratio; another scale could give other frames and moments.
  const std::vector<MascotFrame> frames =
      mascotFrames(mascot->height() / kMascotDesignHeight * mascot->devicePixelRatioF());
  ASSERT_GT(frames.size(), 3u);
  // One millisecond before frame 2 is due the pose must still be that of frame 1, and exactly at
  // its moment that of frame 2.
  shell.clock.advance(std::chrono::milliseconds(frames[2].atMs - 1));
  EXPECT_EQ(mascot->pose().floatOffset, frames[1].floatOffset);
  shell.clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(mascot->pose().floatOffset, frames[2].floatOffset);

  page->hide();
  EXPECT_FALSE(mascot->isRunning());
  EXPECT_EQ(shell.scheduler.pendingCount(), hiddenTimers);
  // Ten seconds pass while hidden and must not count towards the cycle.
  shell.clock.advance(std::chrono::milliseconds(10'000));
  EXPECT_EQ(mascot->pose().floatOffset, frames[2].floatOffset);
  page->show();
  EXPECT_EQ(mascot->pose().floatOffset, frames[2].floatOffset);
  // The pause began exactly at frame 2, so the whole gap to frame 3 is still to come after the
  // page shows again.
  shell.clock.advance(std::chrono::milliseconds(frames[3].atMs - frames[2].atMs));
  EXPECT_EQ(mascot->pose().floatOffset, frames[3].floatOffset);
}

// Two whole cycles under virtual time: each frame's pose appears exactly at its moment (not a
// millisecond early), in order, from one alarm re-armed throughout; a pose not seen before is
// painted as its moment passes, without waiting for the event loop; and the second cycle only
// copies the pictures of the first.
TEST_F(HomePageTest, MascotShowsEachFrameOnTimeInOrderAndPaintsItInTheSameWakeUp) {
  shell.context->motion().setAnimationsAllowed(true);
  build();
  page->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
  // Lets the first paint finish, so that the count of drawn pictures starts from exactly one, for
  // the pose already in seen.
  QCoreApplication::processEvents();
  Mascot* mascot = page->greetingLine()->mascot();
  ASSERT_TRUE(mascot->isRunning());
  const std::size_t timers = shell.scheduler.pendingCount();
  const std::vector<MascotFrame> frames =
      mascotFrames(mascot->height() / kMascotDesignHeight * mascot->devicePixelRatioF());
  ASSERT_GT(frames.size(), 10u);
  EXPECT_EQ(mascot->pose().floatOffset, frames[0].floatOffset);
  EXPECT_EQ(mascot->shots().drawn(), 1u);

  std::vector<MascotPose> seen{mascot->pose()};
  quint64 drawnInFirstCycle = 0;
  int at = 0;  // where the clock stands within the cycle
  for (int cycle = 0; cycle < 2; ++cycle) {
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "cycle " << cycle << " frame " << i);
      const std::size_t next = (i + 1) % frames.size();
      // After the last frame comes the first one of the next cycle. If a cycle took 1000 ms with
      // frames at 0, 300 and 700, then from 700 the next is due at 1000: the clock advances 299,
      // then 1, and at becomes 1000 % 1000 = 0. The frames must have strictly rising moments, or
      // the first step would be negative.
      const int due = next == 0 ? kMascotCycleMs + frames[0].atMs : frames[next].atMs;
      shell.clock.advance(std::chrono::milliseconds(due - at - 1));
      EXPECT_EQ(mascot->pose().floatOffset, frames[i].floatOffset);
      EXPECT_EQ(mascot->pose().eyeOpenness, frames[i].eyeOpenness);
      const quint64 drawn = mascot->shots().drawn();
      shell.clock.advance(std::chrono::milliseconds(1));
      at = due % kMascotCycleMs;
      EXPECT_EQ(mascot->pose().floatOffset, frames[next].floatOffset);
      EXPECT_EQ(mascot->pose().eyeOpenness, frames[next].eyeOpenness);
      EXPECT_EQ(shell.scheduler.pendingCount(), timers);
      // Different frames can share a pose, so a new picture is expected per new pose, not per
      // frame.
      const bool fresh = std::find(seen.begin(), seen.end(), mascot->pose()) == seen.end();
      if (fresh)
        seen.push_back(mascot->pose());
      EXPECT_EQ(mascot->shots().drawn(), drawn + (fresh ? 1 : 0));
    }
    if (cycle == 0)
      drawnInFirstCycle = mascot->shots().drawn();
  }
  EXPECT_EQ(drawnInFirstCycle, seen.size());
  // The second cycle added no drawing. The line above compares with seen as it stands after both
  // cycles, so it also shows that no new pose turned up in the second.
  EXPECT_EQ(mascot->shots().drawn(), drawnInFirstCycle);
}

// ---- today's entries

TEST_F(HomePageTest, FiveTodayShowThreeRowsAndCountFive) {
  for (int i = 0; i < 5; ++i)
    addEntry(QStringLiteral("e%1").arg(i), localTime(2026, 3, 14, 8, i));
  // At 09:00 this would be the newest entry, so if deletion were not respected it would take the
  // top row and raise the count to 6.
  EntryItem gone = addEntry(QStringLiteral("gone"), localTime(2026, 3, 14, 9, 0));
  runTask(entries().deleteEntry(gone));
  // Earlier than the fixture's time by more than a day's turn: only its date keeps it out of the
  // list and the count.
  addEntry(QStringLiteral("old"), localTime(2026, 3, 13, 9, 0));
  build();
  const QList<TodayRow*> rows = todayRows();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0]->objectName(), QStringLiteral("today-e4"));
  EXPECT_EQ(page->today()->section()->eyebrowRow()->eyebrow(), QStringLiteral("Today · 5"));
  page->today()->section()->eyebrowRow()->activate();
  EXPECT_EQ(logged("selectSection(tasks)"), 1);
}

TEST_F(HomePageTest, AnEntryOfLastNightLeavesAfterMidnight) {
  // Set before build(), so the page starts on the old day, 30 seconds before midnight; the 60
  // seconds advanced below end at 00:00:30.
  shell.clock.setNow(localTime(2026, 3, 14, 23, 59, 30));
  addEntry(QStringLiteral("late"), localTime(2026, 3, 14, 23, 59));
  build();
  ASSERT_EQ(todayRows().size(), 1);
  shell.scheduler.advance(Millis(60'000));  // the day check after midnight
  EXPECT_TRUE(todayRows().isEmpty());
  EXPECT_EQ(page->today()->section()->eyebrowRow()->eyebrow(), QStringLiteral("Today · 0"));
}

TEST_F(HomePageTest, AnEntryOfLastNightLeavesAtOnceOnResume) {
  shell.clock.setNow(localTime(2026, 3, 14, 23, 59, 30));
  addEntry(QStringLiteral("late"), localTime(2026, 3, 14, 23, 59));
  build();
  ASSERT_EQ(todayRows().size(), 1);
  // The wall clock jumps while the machine sleeps; no tick has come yet.
  shell.clock.setNow(localTime(2026, 3, 15, 7, 0));
  // Setting the clock alone changes nothing on the page, so the removal below is due to the
  // signal.
  ASSERT_EQ(todayRows().size(), 1);
  // Emitted by hand in place of a real activation; this does not change what applicationState()
  // returns.
  emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
  EXPECT_TRUE(todayRows().isEmpty());
}

TEST_F(HomePageTest, ADoubleClickAddsTheTaskOnceAndUndoRemovesIt) {
  addEntry(QStringLiteral("note"), localTime(2026, 3, 14, 9, 0));
  build();
  TodayRow* row = todayRow(QStringLiteral("note"));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->action()->kind(), TodayEntryAction::Kind::setAsTask);
  EXPECT_EQ(row->action()->toolTip(), QStringLiteral("Set as todo"));
  row->action()->activate();
  // The change is still being written: the second click finds the entry running.
  EXPECT_TRUE(page->today()->isRunning(QStringLiteral("note")));
  // Has to come before settle(), while the first write is still under way. One success toast and
  // no failure toast below show that the second click was ignored, not queued or rejected.
  row->action()->activate();
  EXPECT_FALSE(todayRow(QStringLiteral("note"))->action()->hasTapHandler());
  settle();
  EXPECT_EQ(logged("presentToast(homeAddedToTasks, 6000)"), 1);
  EXPECT_EQ(logged("presentToast(homeEntryUpdateFailed, -)"), 0);
  ASSERT_TRUE(entries().entries().first().task.has_value());
  EXPECT_EQ(todayRow(QStringLiteral("note"))->action()->kind(), TodayEntryAction::Kind::complete);

  ASSERT_FALSE(shell.coordinator.toasts.isEmpty());
  const ToastItem toast = shell.coordinator.toasts.last();
  EXPECT_EQ(toast.message.literalText, QStringLiteral("Entry note"));
  // The toast's action is the undo. It only starts the change, so the test waits until the task is
  // gone before looking at the row.
  toast.action();
  runTask(test::waitUntil([this] { return !entries().entries().first().task.has_value(); }));
  EXPECT_EQ(todayRow(QStringLiteral("note"))->action()->kind(), TodayEntryAction::Kind::setAsTask);
}

TEST_F(HomePageTest, AFailingCompleteShowsTheFailureToast) {
  addEntry(QStringLiteral("todo"), localTime(2026, 3, 14, 9, 0), entry_source::voiceAgent,
           EntryTask{});
  build();
  TodayRow* row = todayRow(QStringLiteral("todo"));
  ASSERT_NE(row, nullptr);
  {
    // The entry stops being a to-do behind the row's back.
    const QSignalBlocker quiet(&entries());
    runTask(entries().removeTask(QStringLiteral("todo")));
  }
  row->action()->activate();
  settle();
  EXPECT_EQ(logged("presentToast(homeEntryUpdateFailed, -)"), 1);
  // A failure must also end the running state, or the row would stay without a reaction.
  EXPECT_FALSE(page->today()->isRunning(QStringLiteral("todo")));
}

TEST_F(HomePageTest, RowsShowSourceStrikeAndReopenTip) {
  EntryTask done;
  // A completion time is what makes the task done, hence the strike and the offer to reopen;
  // reopening below takes both away.
  done.completedAt = localTime(2026, 3, 14, 9, 30);
  addEntry(QStringLiteral("done"), localTime(2026, 3, 14, 9, 0), entry_source::voiceAgent, done);
  // An unknown source does not hide the entry: its label falls back to the one for imported
  // entries.
  addEntry(QStringLiteral("odd"), localTime(2026, 3, 14, 9, 1), QStringLiteral("fromTheFuture"));
  build();
  TodayRow* completed = todayRow(QStringLiteral("done"));
  ASSERT_NE(completed, nullptr);
  EXPECT_TRUE(completed->isStruckThrough());
  EXPECT_EQ(completed->action()->kind(), TodayEntryAction::Kind::reopen);
  EXPECT_EQ(completed->action()->toolTip(), QStringLiteral("Reopen todo"));
  EXPECT_EQ(completed->sourceLabel(), QStringLiteral("Voice agent"));
  TodayRow* odd = todayRow(QStringLiteral("odd"));
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(odd->sourceLabel(),
            shell.context->l10n().string(QStringLiteral("captureSourceImported")));
  EXPECT_FALSE(odd->isStruckThrough());

  completed->action()->activate();
  settle();
  EXPECT_FALSE(todayRow(QStringLiteral("done"))->isStruckThrough());
  EXPECT_EQ(todayRow(QStringLiteral("done"))->action()->toolTip(), QStringLiteral("Complete todo"));
}

}  // namespace
}  // namespace orvane
