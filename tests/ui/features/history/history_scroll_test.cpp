// A user reading the middle of the history list or of a long meeting transcript keeps their
// place while records change underneath: the shown record (a meeting still transcribing whose
// segments grow, minutes starting) or another record (its minutes completing); a reader at the
// very end of a growing transcript gets its new rows. On the real X display, since the list and
// the transcript build their rows only as far as the view reaches.
#include <gtest/gtest.h>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "tests/support/ui/fake_app_context.h"
#include "tests/support/ui/qt_gui_printers.h"
#include "tests/ui/features/history/history_fixtures.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_page.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/widgets/history_row.h"
#include "ui/kit/widgets/speaker_segment_row.h"

namespace orvane {
namespace {

using test::FakeAppContext;
using test::history::dictation;
using test::history::meeting;
using test::history::transcribingMeeting;

constexpr int kDays = 40;
constexpr int kRecordsPerDay = 6;
constexpr int kLongSegments = 400;
// A transcribing meeting this far down the list, in view once the list is scrolled to its middle.
constexpr int kLiveIndex = kDays * kRecordsPerDay / 2;
const QString kLongId = QStringLiteral("m-long");
const QString kOtherId = QStringLiteral("m-other");
const QString kLiveId = QStringLiteral("m-live");

SpeakerSegment numberedSegment(int i) {
  return SpeakerSegment{QStringLiteral("Speaker %1").arg(i % 3 + 1), QString(), i * 6.0,
                        i * 6.0 + 5,
                        QStringLiteral("Line %1 of the weekly planning discussion.").arg(i)};
}

// A finished meeting of many segments without minutes: it opens on its speaker rows.
HistoryRecord longMeeting(Instant at) {
  HistoryRecord record = meeting(kLongId, at);
  record.segments.clear();
  for (int i = 0; i < kLongSegments; ++i)
    record.segments << numberedSegment(i);
  record.summary.clear();
  record.todos.clear();
  record.meetingMinutesStatus = MeetingMinutesStatus::notStarted;
  return record;
}

// Newest first: the long meeting and a meeting waiting for its minutes on top, then dictations
// a few a day, with a meeting still transcribing in the middle.
QList<HistoryRecord> longHistory(Instant now) {
  QList<HistoryRecord> records{longMeeting(now - std::chrono::minutes(1))};
  HistoryRecord other = meeting(kOtherId, now - std::chrono::minutes(2));
  other.summary.clear();
  other.meetingMinutesStatus = MeetingMinutesStatus::generating;
  records << other;
  for (int i = 0; i < kDays * kRecordsPerDay; ++i) {
    const Instant at = now - std::chrono::hours(24 * (i / kRecordsPerDay)) -
                       std::chrono::minutes(10 + 90 * (i % kRecordsPerDay));
    if (i == kLiveIndex)
      records << transcribingMeeting(kLiveId, at);
    else
      records << dictation(QStringLiteral("d%1").arg(i), at, QStringLiteral("note %1").arg(i),
                           QStringLiteral("Note %1 about the quarterly plan.").arg(i));
  }
  return records;
}

enum class View { list, transcript };
// Where the reader is: in the middle, or at the very end with every row built.
enum class Place { middle, end };
enum class Change { liveSegmentsGrow, shownMinutesStart, shownSegmentsGrow, otherMinutesComplete };

// The record changes applied by one case.
void apply(Change change, QList<HistoryRecord>& records) {
  for (HistoryRecord& record : records) {
    if (change == Change::liveSegmentsGrow && record.id == kLiveId) {
      record.segments << numberedSegment(int(record.segments.size()));
    } else if (change == Change::shownMinutesStart && record.id == kLongId) {
      record.meetingMinutesStatus = MeetingMinutesStatus::generating;
    } else if (change == Change::shownSegmentsGrow && record.id == kLongId) {
      for (int i = 0; i < 3; ++i)
        record.segments << numberedSegment(int(record.segments.size()));
    } else if (change == Change::otherMinutesComplete && record.id == kOtherId) {
      record.meetingMinutesStatus = MeetingMinutesStatus::completed;
      record.summary = QStringLiteral("Budget approved; the review moves to Monday.");
    }
  }
}

// The topmost row of the kind that shows in the scroll area's viewport: its text and how far
// its top lies from the viewport's top.
template <typename Row>
std::pair<QString, int> firstVisibleRow(QScrollArea& area,
                                        const std::function<QString(Row*)>& name) {
  std::optional<std::pair<QString, int>> first;
  for (Row* row : area.widget()->findChildren<Row*>()) {
    if (!row->isVisible())
      continue;
    const int top = row->mapTo(area.viewport(), QPoint(0, 0)).y();
    if (top + row->height() <= 0 || top >= area.viewport()->height())
      continue;
    if (!first || top < first->second)
      first = std::pair{name(row), top};
  }
  return first.value_or(std::pair{QString(), 0});
}

struct ScrollCase {
  const char* name;
  View view;
  Change change;
  Place place = Place::middle;
};

void PrintTo(const ScrollCase& c, std::ostream* out) {
  *out << c.name;
}

class HistoryScrollTest : public ::testing::TestWithParam<ScrollCase> {
 protected:
  void publishHistory() {
    shell.coordinator.publish([&](OrvaneCoordinatorState& state) {
      state.history = SharedList<HistoryRecord>::of(records);
    });
  }
  // Lets layouts, deferred shows and deletions run out.
  static void settle() {
    for (int i = 0; i < 4; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QCoreApplication::processEvents();
    }
  }

  FakeAppContext shell;
  Theme theme{LumethColorScheme::light, defaultAssetFolder()};
  QList<HistoryRecord> records = longHistory(shell.clock.now());
};

TEST_P(HistoryScrollTest, AnUpdateKeepsTheReadersPlace) {
  const ScrollCase& c = GetParam();
  publishHistory();
  HistoryPage page(theme, *shell.context);
  page.resize(900, 700);
  page.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
  settle();

  QScrollArea* area = page.list();
  std::function<std::pair<QString, int>()> firstRow = [&] {
    return firstVisibleRow<HistoryRow>(
        *page.list(), [](HistoryRow* row) { return row->property("historyKey").toString(); });
  };
  if (c.view == View::transcript) {
    page.openRecord(kLongId);
    settle();
    ASSERT_EQ(page.currentView(), page.detail());
    area = page.detail();
    firstRow = [&] {
      return firstVisibleRow<SpeakerSegmentRow>(
          *page.detail(), [](SpeakerSegmentRow* row) { return row->timeText(); });
    };
  }
  // Down past the first batch of rows (to every row for a reader at the end), then back up
  // into what is built: the live meeting's row in the list, two thirds of the transcript.
  QScrollBar* bar = area->verticalScrollBar();
  const QString liveKey = QStringLiteral("meeting:") + kLiveId;
  const auto speakerRows = [&] { return area->widget()->findChildren<SpeakerSegmentRow*>(); };
  const auto builtEnough = [&] {
    if (c.view == View::list)
      return page.row(liveKey) != nullptr;
    return c.place == Place::middle || speakerRows().size() == kLongSegments;
  };
  for (int i = 0; i < 4 || !builtEnough(); ++i) {
    ASSERT_LT(i, 100) << "the rows never get built";
    bar->setValue(bar->maximum());
    settle();
  }
  if (c.view == View::list)
    area->ensureWidgetVisible(page.row(liveKey), 0, area->viewport()->height() / 2);
  else if (c.place == Place::middle)
    bar->setValue(bar->maximum() * 2 / 3);
  settle();
  const int value = bar->value();
  const std::pair<QString, int> before = firstRow();
  ASSERT_GT(value, area->viewport()->height() * 4);
  ASSERT_FALSE(before.first.isEmpty());

  apply(c.change, records);
  publishHistory();
  settle();

  if (c.place == Place::end) {
    // The new segments show below; whether the view follows them is free.
    const QList<SpeakerSegmentRow*> rows = speakerRows();
    ASSERT_EQ(rows.size(), page.detail()->record().segments.size());
    EXPECT_EQ(rows.last()->timeText(), page.detail()->record().segments.last().timeRangeLabel());
    return;
  }
  EXPECT_EQ(bar->value(), value);
  EXPECT_EQ(firstRow(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Updates, HistoryScrollTest,
    ::testing::Values(
        ScrollCase{"ListWhileALiveMeetingGrows", View::list, Change::liveSegmentsGrow},
        ScrollCase{"ListWhenAnotherRecordsMinutesComplete", View::list,
                   Change::otherMinutesComplete},
        ScrollCase{"TranscriptWhenItsMinutesStart", View::transcript, Change::shownMinutesStart},
        ScrollCase{"TranscriptWhenItsSegmentsGrow", View::transcript, Change::shownSegmentsGrow},
        ScrollCase{"TranscriptWhenAnotherRecordsMinutesComplete", View::transcript,
                   Change::otherMinutesComplete},
        ScrollCase{"TranscriptAtItsEndWhenItsSegmentsGrow", View::transcript,
                   Change::shownSegmentsGrow, Place::end}),
    [](const ::testing::TestParamInfo<ScrollCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane
