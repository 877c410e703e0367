/*
 * Checks how a decision of the agent about an answer becomes a stored entry and an announcement in
 * the overlay. A decision enters either directly through the answer operations or as JSON through
 * the hook given to the answer controller. It then has to pass the checks on the run, the content,
 * the question and the time before an entry is created, and the status of the stored reminder
 * shapes what is announced. The first fixture uses fake entries, while the second puts the real
 * controller over a file and a fake reminder port, so storing and scheduling run too.
 */
#include <gtest/gtest.h>

#include "core/src/capture/capture_decision.h"
#include "core/src/capture/capture_entry_controller.h"
#include "tests/core/orchestration/coordinator_fixture.h"
#include "tests/support/fake_reminder_port.h"
#include "tests/support/qt_printers.h"

namespace orvane::test {
namespace {

using namespace std::chrono_literals;

// Written in capitals on purpose: entries take the id in lower case, here a1b2, and an id already
// in lower case would not show the conversion.
const QString kAnswerId = QStringLiteral("A1B2");

// The completion the overlay shows, or none when it shows something else.
std::optional<CaptureCompletion> shownCompletion(const OrvaneCoordinatorState& state) {
  const auto* completed = std::get_if<OverlayCaptureCompleted>(&state.overlayState);
  // There are two ways to have nothing to show: the overlay is in another state, or it is in this
  // one without a completion.
  if (!completed || !completed->completion)
    return std::nullopt;
  return *completed->completion;
}

class AgentActionTest : public CoordinatorFixture {
 protected:
  void SetUp() override { build(); }

  // Runs the decision to its end for the one answer id. The flag becomes the callback that tells
  // whether the run is still the current one, so false stands for a run that was superseded.
  void act(const CaptureDecision& decision, const QString& question, bool current = true) {
    run(coordinator->answers().executeAgentAction(decision, kAnswerId, question,
                                                  [current] { return current; }));
  }
  Instant inAnHour() const { return clock.now() + 1h; }
};

// Each row spoils one condition, next to rows that meet them all. For example, the question "Add
// task buy milk" states a task itself, so a reminder from the agent contradicts it and creates
// nothing, while a task creates the entry. A reminder one minute ago is refused, and one an hour
// ahead is stored.
TEST_F(AgentActionTest, OnlyACurrentActionableAgreeingDecisionCreatesAnEntry) {
  struct Case {
    const char* name;
    CaptureDecision decision;
    const char* question;
    bool current;
    bool creates;
  };
  const Instant soon = inAnHour();
  const Instant past = clock.now() - 1min;
  const Case cases[] = {
      {"note", CaptureDecision(QStringLiteral("buy milk"), capture_kind::record),
       "what should I buy", true, true},
      {"stale run", CaptureDecision(QStringLiteral("buy milk"), capture_kind::record),
       "what should I buy", false, false},
      {"unclear", CaptureDecision(QStringLiteral("buy milk"), capture_kind::needsClarification),
       "what should I buy", true, false},
      {"blank content", CaptureDecision(QStringLiteral(" \n "), capture_kind::record),
       "what should I buy", true, false},
      {"stated task, agent reminder",
       CaptureDecision(QStringLiteral("buy milk"), capture_kind::reminder, std::nullopt,
                       std::nullopt, soon),
       "Add task buy milk", true, false},
      {"stated task, agent task", CaptureDecision(QStringLiteral("buy milk"), capture_kind::task),
       "Add task buy milk", true, true},
      {"reminder in the past",
       CaptureDecision(QStringLiteral("call mom"), capture_kind::reminder, std::nullopt,
                       std::nullopt, past),
       "when is the call", true, false},
      {"reminder ahead",
       CaptureDecision(QStringLiteral("call mom"), capture_kind::reminder, std::nullopt,
                       std::nullopt, soon),
       "when is the call", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The fake keeps its entries between rows, so without this the sizes below would add up.
    fakes.entries->created.clear();
    act(c.decision, QString::fromUtf8(c.question), c.current);
    // An assertion rather than an expectation, because the first entry is read next and must
    // exist.
    ASSERT_EQ(fakes.entries->created.size(), c.creates ? 1 : 0);
    if (!c.creates)
      continue;
    const EntryItem& entry = fakes.entries->created.front();
    EXPECT_EQ(entry.id, kAnswerId.toLower());
    EXPECT_EQ(entry.source, entry_source::voiceAgent);
    EXPECT_EQ(entry.content, c.decision.content());
  }
}

TEST_F(AgentActionTest, TheOverlayAnnouncesWhatWasStored) {
  struct Case {
    const char* name;
    CaptureDecision decision;
    std::optional<EntryReminderStatus> stored;
    CaptureCompletion expected;
  };
  const Instant soon = inAnHour();
  // Two hours later than the reminder time, so the row with both shows which one is announced: the
  // reminder's time, not the due time.
  const Instant due = clock.now() + 3h;
  const QString title = QStringLiteral("call mom");
  const Case cases[] = {
      {"note",
       CaptureDecision(title, capture_kind::record),
       std::nullopt,
       {CaptureCompletionKind::record, title, clock.now(), std::nullopt, std::nullopt}},
      {"to-do with a day",
       CaptureDecision(title, capture_kind::task, std::nullopt, QStringLiteral("2024-01-05")),
       std::nullopt,
       {CaptureCompletionKind::task, title, clock.now(), std::nullopt,
        QStringLiteral("2024-01-05")}},
      {"to-do with a time",
       CaptureDecision(title, capture_kind::task, due),
       std::nullopt,
       {CaptureCompletionKind::task, title, clock.now(), due, std::nullopt}},
      {"scheduled reminder",
       CaptureDecision(title, capture_kind::reminder, due, std::nullopt, soon),
       EntryReminderStatus::scheduled,
       {CaptureCompletionKind::reminder, title, clock.now(), soon, std::nullopt}},
      {"reminder the system refused",
       CaptureDecision(title, capture_kind::reminder, std::nullopt, std::nullopt, soon),
       EntryReminderStatus::pendingAuthorization,
       {CaptureCompletionKind::reminderNeedsAttention, title, clock.now(), soon, std::nullopt}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The status the fake gives to the entry it creates. Scheduled is announced as a reminder,
    // while pending authorization turns the same kind of decision into one that needs attention.
    fakes.entries->createdReminderStatus = c.stored;
    // Cleared for each row, or the value left by the row before would satisfy the last check.
    fakes.quickCapture->presenting = false;
    act(c.decision, QStringLiteral("hm"));
    EXPECT_EQ(shownCompletion(state()), c.expected);
    EXPECT_TRUE(fakes.quickCapture->presenting);
  }
}

TEST_F(AgentActionTest, ADictationKeepsTheOverlayButTheEntryIsStored) {
  // A running dictation owns the overlay, so the completion is not shown. The entry must not be
  // lost for that reason.
  host().setRecorderState(RecorderRecording{RecordingMode::singleSpeaker});
  act(CaptureDecision(QStringLiteral("buy milk"), capture_kind::record), QStringLiteral("hm"));
  EXPECT_EQ(fakes.entries->created.size(), 1);
  EXPECT_EQ(shownCompletion(state()), std::nullopt);
  EXPECT_FALSE(fakes.quickCapture->presenting);

  // Quick capture's own work does not hold the overlay against its answer.
  fakes.quickCapture->busy = true;
  // The recorder is still recording; the busy flag is all that changed. It marks the recording as
  // quick capture's own, so this completion is shown.
  act(CaptureDecision(QStringLiteral("buy bread"), capture_kind::record), QStringLiteral("hm"));
  ASSERT_TRUE(shownCompletion(state()));
  EXPECT_EQ(shownCompletion(state())->title, QStringLiteral("buy bread"));
}

TEST_F(AgentActionTest, TheAnswerControllerHookReadsTheAgentsDecision) {
  // The hook has to be set before it can be called below.
  ASSERT_TRUE(fakes.answerHooks.executeAgentAction);
  const nlohmann::json decision = {
      {"kind", "record"}, {"content", "parking on level 3"}, {"confidence", 0.9}};
  run(fakes.answerHooks.executeAgentAction(decision, kAnswerId, QStringLiteral("where"),
                                           [] { return true; }));
  ASSERT_EQ(fakes.entries->created.size(), 1);
  EXPECT_EQ(fakes.entries->created.front().content, QStringLiteral("parking on level 3"));

  // The reminder time is not a timestamp and the content is absent. The error goes to the caller,
  // and the entry count stays at the one from the valid decision.
  const nlohmann::json malformed = {{"kind", "reminder"}, {"remind_at", "tomorrow"}};
  EXPECT_ANY_THROW(run(fakes.answerHooks.executeAgentAction(
      malformed, kAnswerId, QStringLiteral("where"), [] { return true; })));
  EXPECT_EQ(fakes.entries->created.size(), 1);
}

// The same path over the real entry store in the application folder and a reminders port.
class AgentActionEntriesTest : public CoordinatorFixture {
 protected:
  // The factory has to be in place before the build, which calls it. Ownership leaves with the
  // returned pointer and the fixture keeps only a raw one, which is valid as long as the
  // controller's owner keeps it. Loading comes after the build, when that pointer is set.
  void buildWithEntries() {
    fakes.makeEntries = [this] {
      auto controller = std::make_unique<CaptureEntryController>(paths.appDataDir(), clock,
                                                                 scheduler, &reminders);
      entries = controller.get();
      return controller;
    };
    build();
    run(entries->load());
  }

  FakeReminderPort reminders;
  CaptureEntryController* entries = nullptr;
};

TEST_F(AgentActionEntriesTest, AReminderIsStoredScheduledAndAnnounced) {
  const struct {
    NotificationPermissionStatus notifications;
    CaptureCompletionKind announced;
    EntryReminderStatus stored;
  } cases[] = {
      {NotificationPermissionStatus::authorized, CaptureCompletionKind::reminder,
       EntryReminderStatus::scheduled},
      {NotificationPermissionStatus::denied, CaptureCompletionKind::reminderNeedsAttention,
       EntryReminderStatus::pendingAuthorization},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(toWireName(c.stored).toStdString());
    // Drops the coordinator of the previous row before its entries pointer is replaced. The
    // notification status is set ahead of the build, so the new controller meets it from the
    // beginning.
    coordinator.reset();
    reminders.statuses.set(c.notifications);
    buildWithEntries();
    const Instant at = clock.now() + 2h;
    run(coordinator->answers().executeAgentAction(
        CaptureDecision(QStringLiteral("call mom"), capture_kind::reminder, std::nullopt,
                        std::nullopt, at),
        kAnswerId, QStringLiteral("hm"), [] { return true; }));

    ASSERT_EQ(entries->entries().size(), 1);
    // Follows one reminder through the store: allowed notifications give a scheduled one, and
    // denied ones leave it pending with its time kept, so it is still announced for the same
    // instant.
    const EntryItem stored = entries->entries().front();
    EXPECT_EQ(stored.id, kAnswerId.toLower());
    ASSERT_TRUE(stored.reminder());
    EXPECT_EQ(stored.reminder()->status, c.stored);
    ASSERT_TRUE(shownCompletion(state()));
    EXPECT_EQ(shownCompletion(state())->kind, c.announced);
    EXPECT_EQ(shownCompletion(state())->dueTime, at);
    EXPECT_TRUE(QFile::exists(entries->filePath()));

    // The entry is the answer's: a second action for the same answer adds nothing.
    run(coordinator->answers().executeAgentAction(
        CaptureDecision(QStringLiteral("call dad"), capture_kind::record), kAnswerId,
        QStringLiteral("hm"), [] { return true; }));
    EXPECT_EQ(entries->entries().size(), 1);
    run(coordinator->dispose());
    // The next row uses the same answer id. If the file stayed, the entry would be loaded again
    // and the new action would add nothing.
    QFile::remove(entries->filePath());
  }
}

}  // namespace
}  // namespace orvane::test
