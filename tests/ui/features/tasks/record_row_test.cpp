// One row of the tasks list, as a table over entries: mark, content, meta line, schedule,
// reminder status and link; every control disabled while the page is busy; narrow and wide.
#include <gtest/gtest.h>
#include <QLabel>

#include "tests/support/ui/widget_lookup.h"
#include "ui/features/tasks/record_row.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/date_format.h"
#include "ui/kit/widgets/symbol_icon.h"

namespace orvane {
namespace {

// A Friday at 10:00 local time: "today" for the rows.
Instant localTime(int day, int hour, int minute) {
  // A QDateTime made without a zone is local time, so day and hour are those of the zone the tests
  // run in. Month and year are fixed to March 2025.
  return instantFromDateTime(QDateTime(QDate(2025, 3, day), QTime(hour, minute)));
}
// The days used below count from here: 14 is today, 15 is tomorrow, and entry() creates its item
// on 13, the day before.
const Instant kNow = localTime(14, 10, 0);

// Only the source varies between entries. Id, content and creation time are fixed, and noteTime()
// must use the same creation time.
EntryItem entry(const char* source) {
  return EntryItem::make(QStringLiteral("e1"), QStringLiteral("Send the slides to Mira"),
                         QString::fromLatin1(source), localTime(13, 17, 5));
}
EntryItem withTask(EntryItem item, EntryTask task) {
  item.task = task;
  return item;
}
// The EntryTask members are, in order, due instant, due day, completion instant and reminder. The
// reminder is set for 16:00 on the 14th, six hours after kNow, so its row reads "Today · 16:00".
EntryItem withReminder(EntryReminderStatus status) {
  return withTask(entry("voiceAgent"),
                  EntryTask{{}, {}, {}, EntryReminder{localTime(14, 16, 0), status, {}}});
}

// Filled by position in the table below, so the order of the members matters. Trailing members
// left out stay empty strings, which the test reads as "this part is hidden".
struct RowCase {
  const char* name;
  // Called inside each test body, so every test gets a freshly built entry.
  std::function<EntryItem()> entry;
  // When false, the note mark is expected in place of the checkbox.
  bool checkbox;
  // Also decides the strike-out of the content, the fainter meta colour and the accessible name of
  // the checkbox.
  bool checked;
  QString meta;
  // Lines in display order: the creation time for a note, otherwise the due time, then the
  // reminder time, or "Unscheduled" when there is neither.
  QStringList schedule;
  QString status;        // none when empty
  QString statusSymbol;  // none when empty
  QString link;          // none when empty
  // The name that build() records for the action the link must run. It is compared only when a
  // link is expected.
  QString linkCall;
};

// Builds rows whose actions do nothing but write their names to `calls`. The TEST_F tests below
// share this fixture without a parameter, so they must not use GetParam().
class RecordRowTable : public ::testing::TestWithParam<RowCase> {
 protected:
  // The callbacks hold a pointer to the fixture, so the row must not outlive it. The tests keep
  // the row in a local variable, which is destroyed first.
  std::unique_ptr<RecordRow> build(const EntryItem& item, bool busy = false, bool open = false) {
    RecordRowActions actions;
    const auto record = [this](const char* what) {
      // Only the pointer is captured, not the text, so `what` has to be a string literal.
      return [this, what] { calls << QString::fromLatin1(what); };
    };
    actions.toggleDone = record("toggleDone");
    actions.enableNotifications = record("enableNotifications");
    actions.retryReminder = record("retryReminder");
    actions.toggleActions = record("toggleActions");
    actions.edit = record("edit");
    actions.remove = record("remove");
    auto row = std::make_unique<RecordRow>(theme, std::move(actions));
    row->resize(800, 120);
    row->setModel(RecordRowModel{item, kNow, busy, open}, l10n);
    return row;
  }

  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  AppL10n l10n = AppL10n::forLanguage(LumethUILanguage::en);
  QStringList calls;
};

TEST_P(RecordRowTable, ShowsTheEntry) {
  const RowCase& c = GetParam();
  const EntryItem item = c.entry();
  auto row = build(item);
  // The row is never shown in this test, so isVisible() would be false for every child.
  // isVisibleTo() tells whether the child would appear if the row were shown.
  EXPECT_EQ(row->checkbox()->isVisibleTo(row.get()), c.checkbox);
  EXPECT_EQ(row->noteMark()->isVisibleTo(row.get()), !c.checkbox);
  EXPECT_EQ(row->checkbox()->isChecked(), c.checked);
  EXPECT_EQ(row->contentLabel()->text(), item.content);
  EXPECT_EQ(row->contentLabel()->font().strikeOut(), c.checked);
  // Masked, so that other interaction flags may be set as well.
  EXPECT_EQ(row->contentLabel()->textInteractionFlags() & Qt::TextSelectableByMouse,
            Qt::TextSelectableByMouse);
  EXPECT_EQ(row->metaLabel()->text(), c.meta);
  EXPECT_EQ(row->metaLabel()->palette().color(QPalette::WindowText),
            c.checked ? theme.colors().inkFaint : theme.colors().inkMuted);
  EXPECT_EQ(row->scheduleLines(), c.schedule);
  EXPECT_EQ(row->statusLabel()->isVisibleTo(row.get()), !c.status.isEmpty());
  if (!c.status.isEmpty()) {
    EXPECT_EQ(row->statusLabel()->text(), c.status);
  }
  EXPECT_EQ(row->statusSymbol()->isVisibleTo(row.get()), !c.statusSymbol.isEmpty());
  if (!c.statusSymbol.isEmpty()) {
    EXPECT_EQ(row->statusSymbol()->name(), c.statusSymbol);
  }
  EXPECT_EQ(row->link()->isVisibleTo(row.get()), !c.link.isEmpty());
  if (!c.link.isEmpty()) {
    EXPECT_EQ(row->link()->text(), c.link);
    row->link()->activate();
    // Comparing the whole list proves that one press runs one action and no other.
    EXPECT_EQ(calls, QStringList{c.linkCall});
  }
  if (c.checkbox) {
    EXPECT_EQ(row->checkbox()->accessibleName(),
              c.checked ? QStringLiteral("Reopen todo") : QStringLiteral("Complete todo"));
    // A link pressed above has left its name in the list: for failedReminder it holds
    // "retryReminder" at this point.
    calls.clear();
    row->checkbox()->activate();
    EXPECT_EQ(calls, QStringList{"toggleDone"});
  }
}

TEST_P(RecordRowTable, EveryControlIsDisabledWhileBusy) {
  // Busy and open at once, so that the edit and delete buttons are on show too.
  auto row = build(GetParam().entry(), true, true);
  // The casts give the differing button types one common type, which the braced list needs. The
  // object name in the message tells which control failed.
  for (HoverPressable* control :
       {static_cast<HoverPressable*>(row->checkbox()), static_cast<HoverPressable*>(row->link()),
        static_cast<HoverPressable*>(row->editButton()),
        static_cast<HoverPressable*>(row->deleteButton()),
        static_cast<HoverPressable*>(row->toggleButton())})
    EXPECT_FALSE(control->hasTapHandler()) << control->objectName().toStdString();
}

// Date and time of the creation instant, joined by a space. The language has to match the
// fixture's l10n.
QString noteTime() {
  const Instant created = localTime(13, 17, 5);
  return formatDate(created, DatePattern::yMMMd, QStringLiteral("en")) + u' ' +
         formatDate(created, DatePattern::jm, QStringLiteral("en"));
}

// Ten cases run through two parameterised tests, which makes twenty. The last argument turns
// `name` into the test name, so names must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordRowTable,
    ::testing::Values(
        RowCase{"note", [] { return entry("manual"); }, false, false, "Manual entry · Memo",
                QStringList{noteTime()}},
        RowCase{"todoWithoutTime", [] { return withTask(entry("voiceAgent"), {}); }, true, false,
                "Voice agent · Todo", QStringList{"Unscheduled"}},
        RowCase{"dateOnlyDeadlineAsStored",
                [] {
                  // A deadline known only by its day is shown as the stored text, without "Today"
                  // or "Tomorrow" wording.
                  return withTask(entry("meeting"),
                                  EntryTask{{}, QStringLiteral("2025-03-20"), {}, {}});
                },
                true, false, "Meeting · Todo", QStringList{"Due time: 2025-03-20"}},
        RowCase{
            "dueTodayAt1430",
            [] {
              return withTask(entry("agentAnswer"), EntryTask{localTime(14, 14, 30), {}, {}, {}});
            },
            true, false, "Agent answer · Todo", QStringList{"Due time: Today · 14:30"}},
        RowCase{"completed",
                [] {
                  // The third member is the completion time. It ticks the row but is no schedule,
                  // so the line still reads "Unscheduled".
                  return withTask(entry("legacy"), EntryTask{{}, {}, localTime(14, 9, 0), {}});
                },
                true, true, "Imported memo · Todo", QStringList{"Unscheduled"}},
        RowCase{"failedReminder", [] { return withReminder(EntryReminderStatus::failed); }, true,
                false, "Voice agent · Reminder", QStringList{"Reminder time: Today · 16:00"},
                "Reminder failed", "exclamationmark.triangle.fill", "Retry reminder",
                "retryReminder"},
        RowCase{"awaitingAuthorisation",
                [] { return withReminder(EntryReminderStatus::pendingAuthorization); }, true, false,
                "Voice agent · Reminder", QStringList{"Reminder time: Today · 16:00"},
                "Authorization required", "bell", "Enable reminder permission",
                "enableNotifications"},
        RowCase{"pending", [] { return withReminder(EntryReminderStatus::pending); }, true, false,
                "Voice agent · Reminder", QStringList{"Reminder time: Today · 16:00"},
                "Reminder pending", "bell"},
        RowCase{"delivered", [] { return withReminder(EntryReminderStatus::delivered); }, true,
                false, "Voice agent · Reminder", QStringList{"Reminder time: Today · 16:00"},
                "Delivered", "checkmark.circle.fill"},
        RowCase{"deadlineAndReminderTomorrow",
                [] {
                  return withTask(
                      entry("voiceAgent"),
                      EntryTask{
                          localTime(15, 9, 0),
                          {},
                          {},
                          EntryReminder{localTime(15, 8, 30), EntryReminderStatus::scheduled, {}}});
                },
                true, false, "Voice agent · Reminder",
                QStringList{"Due time: Tomorrow · 09:00", "Reminder time: Tomorrow · 08:30"},
                "Scheduled", "bell"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(RecordRowTable, ActionsOpenShowEditAndDeleteAndTheCloseToggle) {
  auto row = build(entry("manual"), false, false);
  EXPECT_FALSE(row->editButton()->isVisibleTo(row.get()));
  EXPECT_EQ(row->toggleButton()->symbol(), QStringLiteral("ellipsis"));
  EXPECT_EQ(row->toggleButton()->toolTip(), QStringLiteral("More actions"));
  // The same row takes a second model, so this also checks that an existing row updates in place.
  row->setModel(RecordRowModel{entry("manual"), kNow, false, true}, l10n);
  EXPECT_TRUE(row->editButton()->isVisibleTo(row.get()));
  EXPECT_EQ(row->toggleButton()->symbol(), QStringLiteral("xmark"));
  EXPECT_EQ(row->deleteButton()->toolTip(), QStringLiteral("Delete memo"));
  row->editButton()->activate();
  row->deleteButton()->activate();
  row->toggleButton()->activate();
  // The extra parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(calls, (QStringList{"edit", "remove", "toggleActions"}));
}

TEST_F(RecordRowTable, NarrowRowsStackTheScheduleUnderTheContent) {
  // A failed reminder fills the schedule side with a status and a link as well as the time.
  auto row = build(withReminder(EntryReminderStatus::failed));
  row->resize(400, 200);
  row->show();
  // Geometry is only meaningful once the pending layout and resize events have run, hence the pass
  // through the event loop after each change of size.
  QApplication::processEvents();
  EXPECT_TRUE(row->isNarrow());
  const QRect content = row->contentLabel()->parentWidget()->geometry();
  const QRect schedule = row->statusLabel()->parentWidget()->geometry();
  // QRect::bottom() is top + height - 1: content at 0 with height 60 ends at 59, and a block right
  // below it starts at 60. The comparison relies on both blocks sharing one parent, since
  // geometry() is relative to the parent.
  EXPECT_GE(schedule.top(), content.bottom());
  row->resize(900, 200);
  QApplication::processEvents();
  EXPECT_FALSE(row->isNarrow());
  const QRect wideContent = row->contentLabel()->parentWidget()->geometry();
  const QRect wideSchedule = row->statusLabel()->parentWidget()->geometry();
  EXPECT_GE(wideSchedule.left(), wideContent.right());
  // In a wide row the schedule takes at most this share of the full width, rounded down to whole
  // pixels.
  EXPECT_LE(wideSchedule.width(), int(900 * RecordRow::kScheduleShare));
  EXPECT_EQ(row->statusLabel()->alignment() & Qt::AlignRight, Qt::AlignRight);
}

}  // namespace
}  // namespace orvane
