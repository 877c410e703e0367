// The entry editor's reading of times and the entry it saves, as one table; and the editor's
// controls (kind order, Save, pickers, failures).
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/ui_fixtures.h"
#include "tests/support/wait_until.h"
#include "ui/features/tasks/entry_edit.h"
#include "ui/features/tasks/entry_editor.h"
#include "ui/features/tasks/entry_time_text.h"
#include "ui/features/tasks/memo_segments.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane {
namespace {

using test::fixtures::minutesFromReference;
using test::fixtures::referenceTime;

// One fixed zone is used both to build the expected instants and to read the typed text, so
// results don't depend on the time zone of the machine that runs the tests.
const QTimeZone kZone = QTimeZone::utc();

// Builds an expected instant from calendar parts read in kZone. Seconds default to zero because
// the typed form stops at minutes; the row about kept seconds passes them explicitly.
Instant at(int year, int month, int day, int hour, int minute, int second = 0) {
  return instantFromDateTime(
      QDateTime(QDate(year, month, day), QTime(hour, minute, second), kZone));
}

EntryItem note() {
  return EntryItem::make(QStringLiteral("e1"), QStringLiteral("Buy oat milk"),
                         QStringLiteral("manual"), referenceTime());
}
EntryItem todo(std::optional<Instant> dueAt = {}, std::optional<Instant> completedAt = {}) {
  EntryItem entry = note();
  entry.task = EntryTask{dueAt, std::nullopt, completedAt, std::nullopt};
  return entry;
}
// The status is a parameter so that rows can start from a reminder that is already scheduled or
// delivered and see whether saving keeps or resets it.
EntryItem reminder(Instant remindAt, EntryReminderStatus status) {
  EntryItem entry = note();
  entry.task = EntryTask{std::nullopt, std::nullopt, std::nullopt,
                         EntryReminder{remindAt, status, std::nullopt}};
  return entry;
}

// One row of the table: the stored entry, what the user does to the opened fields, and what must
// hold for the result. The entry comes from a function, so it is built inside the running test and
// not while the table is being set up.
struct EditCase {
  const char* name;
  std::function<EntryItem()> entry;
  std::function<EntryEditorFields(EntryEditorFields)> change;
  // None: the save fails as a format failure.
  std::function<void(const EntryItem& saved, const EntryItem& before)> check;
};

class EntryEditTable : public ::testing::TestWithParam<EditCase> {};

// Follows the path of a real edit: open the entry as fields, apply the row's change, then turn the
// fields back into an entry. Opening and saving get the same now, so a proposed time such as an
// hour ahead has one exact expected value.
TEST_P(EntryEditTable, SavesOrRefuses) {
  const EditCase& c = GetParam();
  const Instant now = referenceTime();
  const EntryItem entry = c.entry();
  const EntryEditorFields fields = c.change(initialEditorFields(entry, now, kZone));
  // An empty std::function tests as false, so a row that ends in {} expects a refusal and has no
  // saved entry to look at.
  if (!c.check) {
    EXPECT_THROW(editedEntry(entry, fields, now, kZone), EntryTimeFormatException);
    return;
  }
  const EntryItem saved = editedEntry(entry, fields, now, kZone);
  EXPECT_EQ(saved.id, entry.id);
  c.check(saved, entry);
}

// Sets the switch along with the text, because a deadline whose switch is off is dropped on save
// and its text would prove nothing.
EntryEditorFields deadline(EntryEditorFields f, const char* text) {
  f.deadlineOn = true;
  f.deadline = QString::fromLatin1(text);
  return f;
}

// Row names become test name suffixes, so they must be unique and hold letters and digits without
// spaces. The refused deadlines show that reading is strict: 2025-3-20 lacks a leading zero, 24:00
// is not taken as the next midnight, and 2025-02-30 does not roll over into March. A switch that
// is on with a blank field is refused too, rather than saved as no deadline.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryEditTable,
    ::testing::Values(
        EditCase{"bareDateIsADueDay", [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, " 2025-03-20 "); },
                 [](const EntryItem& saved, const EntryItem&) {
                   // ASSERT returns from this lambda when the task is missing, which keeps the
                   // lines below from dereferencing an empty optional.
                   ASSERT_TRUE(saved.task);
                   // A bare date is stored as a calendar day in text form and leaves the due
                   // instant empty; the next row shows the reverse. The blanks around the typed
                   // date are ignored.
                   EXPECT_EQ(saved.task->dueDate, QStringLiteral("2025-03-20"));
                   EXPECT_EQ(saved.task->dueAt, std::nullopt);
                 }},
        EditCase{"dateAndTimeIsADueTime", [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-03-20 09:05"); },
                 [](const EntryItem& saved, const EntryItem&) {
                   EXPECT_EQ(saved.task->dueAt, at(2025, 3, 20, 9, 5));
                   EXPECT_EQ(saved.task->dueDate, std::nullopt);
                 }},
        EditCase{"noLeadingZeros",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-3-20"); },
                 {}},
        EditCase{"noLeadingZerosWithTime",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-3-2 9:05"); },
                 {}},
        EditCase{"month13",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-13-01 10:00"); },
                 {}},
        EditCase{"minute60",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-03-20 10:60"); },
                 {}},
        EditCase{"hour24",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-03-20 24:00"); },
                 {}},
        EditCase{"dayThatDoesNotExist",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-02-30"); },
                 {}},
        EditCase{"trailingCharacters",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "2025-03-20 10:00x"); },
                 {}},
        EditCase{"switchOnWithEmptyField",
                 [] { return todo(); },
                 [](EntryEditorFields f) { return deadline(f, "  "); },
                 {}},
        EditCase{"switchOffDropsTheDeadline", [] { return todo(at(2025, 3, 20, 9, 0)); },
                 [](EntryEditorFields f) {
                   // The text still holds the old deadline here, so the result proves that the
                   // switch decides and not the text.
                   f.deadlineOn = false;
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   ASSERT_TRUE(saved.task);
                   EXPECT_EQ(saved.task->dueAt, std::nullopt);
                 }},
        EditCase{"untouchedDeadlineKeepsItsSeconds", [] { return todo(at(2025, 3, 20, 9, 0, 42)); },
                 [](EntryEditorFields f) {
                   // Only the content changes. The field shows 2025-03-20 09:00 without the 42
                   // seconds, so reading that text again would move the deadline back to 09:00:00.
                   // An untouched field therefore has to keep the stored instant.
                   f.content = QStringLiteral("Buy oat milk and bread");
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   EXPECT_EQ(saved.content, QStringLiteral("Buy oat milk and bread"));
                   EXPECT_EQ(saved.task->dueAt, at(2025, 3, 20, 9, 0, 42));
                 }},
        EditCase{"changedPastReminderFails",
                 [] { return reminder(minutesFromReference(60), EntryReminderStatus::scheduled); },
                 [](EntryEditorFields f) {
                   // The reference time is 15:07 on this day, so 14:00 is well formed but already
                   // past, and a changed reminder has to lie ahead.
                   f.reminder = QStringLiteral("2025-03-14 14:00");
                   return f;
                 },
                 {}},
        EditCase{"untouchedPastReminderKeepsItsStatus",
                 [] { return reminder(minutesFromReference(-90), EntryReminderStatus::delivered); },
                 [](EntryEditorFields f) { return f; },
                 [](const EntryItem& saved, const EntryItem& before) {
                   EXPECT_EQ(saved.task->reminder, before.task->reminder);
                 }},
        EditCase{"movedReminderIsPendingAgain",
                 [] { return reminder(minutesFromReference(60), EntryReminderStatus::scheduled); },
                 [](EntryEditorFields f) {
                   f.reminder = QStringLiteral("2025-03-15 08:30");
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   // A new time discards the old scheduled status, and the last member is empty
                   // again, so the reminder starts over as pending.
                   EXPECT_EQ(saved.task->reminder,
                             (EntryReminder{at(2025, 3, 15, 8, 30), EntryReminderStatus::pending,
                                            std::nullopt}));
                 }},
        EditCase{"reminderToTodoDropsTheReminder",
                 [] { return reminder(minutesFromReference(60), EntryReminderStatus::scheduled); },
                 [](EntryEditorFields f) {
                   // Switching the kind is enough to drop the reminder on save; the row doesn't
                   // clear the reminder text itself.
                   return withEditorKind(f, EntryKind::todo, referenceTime(), kZone);
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   ASSERT_TRUE(saved.task);
                   EXPECT_EQ(saved.task->reminder, std::nullopt);
                   EXPECT_EQ(saved.kind(), EntryKind::todo);
                 }},
        EditCase{
            "anyKindToNoteDropsTheTask",
            [] { return todo(at(2025, 3, 20, 9, 0), minutesFromReference(-5)); },
            [](EntryEditorFields f) {
              // The kind called record is the plain note. Saving as one removes the whole task, so
              // the deadline and the completion time are both lost.
              return withEditorKind(f, EntryKind::record, referenceTime(), kZone);
            },
            [](const EntryItem& saved, const EntryItem&) { EXPECT_EQ(saved.task, std::nullopt); }},
        EditCase{"completedTodoStaysCompleted",
                 [] { return todo(std::nullopt, minutesFromReference(-5)); },
                 [](EntryEditorFields f) {
                   f.content = QStringLiteral("Bought oat milk");
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   // The editor fields are not asked to carry the completion time in this row; it
                   // has to come through from the stored entry when the content is edited.
                   EXPECT_EQ(saved.task->completedAt, minutesFromReference(-5));
                 }},
        EditCase{"noteToReminderProposesAnHourAheadAndIsPending", [] { return note(); },
                 [](EntryEditorFields f) {
                   f = withEditorKind(f, EntryKind::reminder, referenceTime(), kZone);
                   // Checked in the change step, since the proposal is visible in the fields
                   // before saving: 15:07 plus one hour gives 16:07.
                   EXPECT_EQ(f.reminder, QStringLiteral("2025-03-14 16:07"));
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   EXPECT_EQ(saved.task->reminder,
                             (EntryReminder{at(2025, 3, 14, 16, 7), EntryReminderStatus::pending,
                                            std::nullopt}));
                 }},
        EditCase{"reminderWithoutTimeFails",
                 [] { return reminder(minutesFromReference(60), EntryReminderStatus::scheduled); },
                 [](EntryEditorFields f) {
                   // A reminder needs a time, so an empty field is refused instead of saving the
                   // entry without one.
                   f.reminder.clear();
                   return f;
                 },
                 {}},
        EditCase{"contentOfSpacesFails",
                 [] { return note(); },
                 [](EntryEditorFields f) {
                   f.content = QStringLiteral("   ");
                   return f;
                 },
                 {}},
        EditCase{"contentIsTrimmed", [] { return note(); },
                 [](EntryEditorFields f) {
                   // Blanks and the line break at both ends go, while the space between the words
                   // stays.
                   f.content = QStringLiteral("  Call Sam  \n");
                   return f;
                 },
                 [](const EntryItem& saved, const EntryItem&) {
                   EXPECT_EQ(saved.content, QStringLiteral("Call Sam"));
                 }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

TEST(EntryEditorFieldsTest, OpeningAndSwitching) {
  const Instant now = referenceTime();
  EntryItem dated = todo();
  dated.task->dueDate = QStringLiteral("2025-04-01");
  EntryEditorFields fields = initialEditorFields(dated, now, kZone);
  EXPECT_EQ(fields.kind, EntryKind::todo);
  EXPECT_EQ(fields.deadline, QStringLiteral("2025-04-01"));
  EXPECT_TRUE(fields.deadlineOn);
  EXPECT_EQ(fields.reminder, QStringLiteral("2025-03-14 16:07"));

  fields = initialEditorFields(todo(), now, kZone);
  EXPECT_FALSE(fields.deadlineOn);
  // Turning the switch on with no earlier deadline proposes now plus one hour, the same as for a
  // reminder.
  fields = withDeadlineSwitch(fields, true, now, kZone);
  EXPECT_EQ(fields.deadline, QStringLiteral("2025-03-14 16:07"));
  // Off keeps the text; a reminder time typed before and still ahead survives a kind change.
  fields = withDeadlineSwitch(fields, false, now, kZone);
  EXPECT_EQ(fields.deadline, QStringLiteral("2025-03-14 16:07"));
  fields.reminder = QStringLiteral("2025-03-20 08:00");
  fields = withEditorKind(withEditorKind(fields, EntryKind::reminder, now, kZone), EntryKind::todo,
                          now, kZone);
  fields = withEditorKind(fields, EntryKind::reminder, now, kZone);
  EXPECT_EQ(fields.reminder, QStringLiteral("2025-03-20 08:00"));
  // A time that has already passed is not worth keeping: choosing the reminder kind replaces it
  // with the proposal, even when the kind was reminder already.
  fields.reminder = QStringLiteral("2025-03-01 08:00");
  fields = withEditorKind(fields, EntryKind::reminder, now, kZone);
  EXPECT_EQ(fields.reminder, QStringLiteral("2025-03-14 16:07"));
}

// The flag selects the expected form: true takes a day alone, false takes a day with a time. Each
// form is refused under the other flag, so callers must decide which one they are reading before
// the call.
TEST(ParseTimeTest, BlankIsNoneAndADayIsItsMidnight) {
  EXPECT_EQ(parseTime(QStringLiteral("  "), false, kZone), std::nullopt);
  EXPECT_EQ(parseTime(QStringLiteral("2025-03-20"), true, kZone), at(2025, 3, 20, 0, 0));
  EXPECT_THROW(parseTime(QStringLiteral("2025-03-20"), false, kZone), EntryTimeFormatException);
  EXPECT_THROW(parseTime(QStringLiteral("2025-03-20 10:00"), true, kZone),
               EntryTimeFormatException);
}

// The editor widget over a fixed clock.
class EntryEditorWidgetTest : public ::testing::Test {
 protected:
  std::unique_ptr<EntryEditor> editor(EntryItem entry, EntryEditor::Save save,
                                      EntryTimePicker picker = {}) {
    return std::make_unique<EntryEditor>(theme, l10n, clock, std::move(entry), std::move(save),
                                         std::move(picker), kZone);
  }

  // Declared before the clock, which is constructed from it; members are initialised in
  // declaration order, so swapping the two would hand the clock a scheduler that doesn't exist
  // yet.
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  QList<EntryItem> saved;
  // A save that succeeds at once and keeps what it was given. It captures the fixture, so it must
  // not be called after the test has ended.
  EntryEditor::Save recordSave = [this](EntryItem edited) -> QCoro::Task<void> {
    saved.append(edited);
    co_return;
  };

  // Sets the clock before a test body builds its editor, so the proposed times match the literals
  // below.
  void SetUp() override { clock.setNow(referenceTime()); }
};

TEST_F(EntryEditorWidgetTest, TheKindControlListsNoteTodoReminderInThatOrder) {
  auto view = editor(note(), recordSave);
  MemoSegments<EntryKind>* kinds = view->kindControl();
  ASSERT_EQ(kinds->count(), 3);
  EXPECT_EQ(kinds->segment(0)->label(), QStringLiteral("Memo"));
  EXPECT_EQ(kinds->segment(1)->label(), QStringLiteral("Todo"));
  EXPECT_EQ(kinds->segment(2)->label(), QStringLiteral("Reminder"));
  EXPECT_EQ(kinds->selectedIndex(), 0);
  // The editor is never shown in the test, so isVisible would be false for every child. isHidden
  // reports whether the field itself was hidden, which is what the kind changes.
  EXPECT_TRUE(view->reminderField()->isHidden());
  kinds->segment(2)->activate();
  EXPECT_EQ(view->fields().kind, EntryKind::reminder);
  EXPECT_FALSE(view->reminderField()->isHidden());
  EXPECT_EQ(view->reminderField()->edit()->text(), QStringLiteral("2025-03-14 16:07"));
}

TEST_F(EntryEditorWidgetTest, ContentOfSpacesKeepsSaveDisabled) {
  auto view = editor(note(), recordSave);
  // Save is enabled or disabled by having a tap handler or not, so the handler is what the test
  // reads. The stored content is not blank, so it starts out enabled.
  EXPECT_TRUE(view->saveButton()->hasTapHandler());
  view->contentEdit()->setPlainText(QStringLiteral("   \n  "));
  EXPECT_FALSE(view->saveButton()->hasTapHandler());
  view->contentEdit()->setPlainText(QStringLiteral(" x "));
  EXPECT_TRUE(view->saveButton()->hasTapHandler());
}

// The save is refused before the save function is called, so the result can be read straight after
// requestSave without waiting. The bad text stays in the field for the user to correct.
TEST_F(EntryEditorWidgetTest, AMalformedTimeShowsTheValidationLineAndKeepsTheFields) {
  auto view = editor(todo(), recordSave);
  view->setDeadlineOn(true);
  view->deadlineField()->edit()->setText(QStringLiteral("2025-13-01 10:00"));
  view->requestSave();
  EXPECT_EQ(view->errorText(),
            QStringLiteral("Enter content and valid dates. Reminder time must be in the future."));
  EXPECT_FALSE(view->isSaving());
  EXPECT_TRUE(saved.isEmpty());
  EXPECT_EQ(view->deadlineField()->edit()->text(), QStringLiteral("2025-13-01 10:00"));
}

TEST_F(EntryEditorWidgetTest, AFailingSaveShowsTheStorageLineAndKeepsTheFields) {
  auto view = editor(note(), [](EntryItem) -> QCoro::Task<void> {
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception is then held in the returned task and reaches the editor when it awaits; without
    // it the throw would leave the call directly.
    throw OrvaneException(QStringLiteral("Memo no longer exists"));
    co_return;
  });
  int closed = 0;
  QObject::connect(view.get(), &EntryEditor::closeRequested, [&closed] { ++closed; });
  view->contentEdit()->setPlainText(QStringLiteral("Buy oat milk tomorrow"));
  view->requestSave();
  // Waits for the saving state to end before reading the error line. The shown text is the general
  // storage message, not the one carried by the exception.
  test::runTask(test::waitUntil([&] { return !view->isSaving(); }));
  EXPECT_EQ(view->errorText(), QStringLiteral("Could not save. The original record was kept."));
  EXPECT_EQ(view->contentEdit()->toPlainText(), QStringLiteral("Buy oat milk tomorrow"));
  EXPECT_EQ(closed, 0);
}

TEST_F(EntryEditorWidgetTest, ASuccessfulSaveHandsTheEntryOverAndCloses) {
  auto view = editor(todo(), recordSave);
  bool closedSaved = false;
  // The signal carries whether the entry was saved. The wait below needs true, so closing without
  // a save would not satisfy it.
  QObject::connect(view.get(), &EntryEditor::closeRequested,
                   [&closedSaved](bool ok) { closedSaved = ok; });
  view->contentEdit()->setPlainText(QStringLiteral("Buy oat milk"));
  view->setDeadlineOn(true);
  view->deadlineField()->edit()->setText(QStringLiteral("2025-03-21"));
  view->requestSave();
  test::runTask(test::waitUntil([&] { return closedSaved; }));
  ASSERT_EQ(saved.size(), 1);
  EXPECT_EQ(saved[0].task->dueDate, QStringLiteral("2025-03-21"));
}

// What the two pickers answer and the field text that must follow. An empty day or time stands for
// a picker that was dismissed.
struct Picked {
  std::optional<QDate> day;
  std::optional<QTime> time;
  QString expected;
};

// Takes the parameter through WithParamInterface because the widget fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class EntryPickerTest : public EntryEditorWidgetTest,
                        public ::testing::WithParamInterface<Picked> {};

TEST_P(EntryPickerTest, PickingFillsTheFieldOrChangesNothing) {
  // This list and the counter below are captured by reference in the pickers, so they are declared
  // before the editor and outlive it.
  QList<QDate> asked;
  EntryTimePicker picker;
  picker.pickDate = [&asked](QWidget*, QDate initial, QDate first,
                             QDate last) -> QCoro::Task<std::optional<QDate>> {
    asked << initial << first << last;
    co_return GetParam().day;
  };
  int timeAsks = 0;
  picker.pickTime = [&timeAsks](QWidget*, QTime initial) -> QCoro::Task<std::optional<QTime>> {
    ++timeAsks;
    EXPECT_EQ(initial, QTime(15, 7));
    co_return GetParam().time;
  };
  auto view = editor(reminder(minutesFromReference(60), EntryReminderStatus::scheduled), recordSave,
                     picker);
  view->pick(view->reminderField()->edit());
  // Waits for the date question alone. The time count and the field text are read right
  // afterwards, which relies on both fakes answering without suspending.
  test::runTask(test::waitUntil([&] { return !asked.isEmpty(); }));
  // Each question adds its initial, first and last day, so a list of exactly these values also
  // proves that the date was asked once.
  EXPECT_EQ(asked, (QList<QDate>{QDate(2025, 3, 14), QDate(2000, 1, 1), QDate(2100, 1, 1)}));
  // Dismissing the date picker ends the pick, so the time is not asked.
  EXPECT_EQ(timeAsks, GetParam().day ? 1 : 0);
  EXPECT_EQ(view->reminderField()->edit()->text(), GetParam().expected);
}

// The last row picks a day but no time, and the field keeps 2025-03-14 16:07: a half-finished pick
// must not write the new day with the old time.
INSTANTIATE_TEST_SUITE_P(
    Table, EntryPickerTest,
    ::testing::Values(Picked{QDate(2025, 3, 18), QTime(9, 30), QStringLiteral("2025-03-18 09:30")},
                      Picked{std::nullopt, std::nullopt, QStringLiteral("2025-03-14 16:07")},
                      Picked{QDate(2025, 3, 18), std::nullopt,
                             QStringLiteral("2025-03-14 16:07")}));

}  // namespace
}  // namespace orvane
