// The history page on a long history: one search keystroke over 10,000 records (a hundred a
// day), through filtering, grouping and the list's refresh, with the page shown (target: under
// 16 ms, one frame); the same keystroke through the feed rules alone; and opening a meeting of
// 2,000 speaker segments in the record detail, laid out.
//
//   build/bench/history_page_bench

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "bench/common/widget_bench_main.h"
#include "tests/support/ui/fake_app_context.h"
#include "ui/features/history/history_detail_view.h"
#include "ui/features/history/history_feed.h"
#include "ui/features/history/history_page.h"
#include "ui/kit/l10n/flow_l10n.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"

namespace orvane {
namespace {

constexpr qsizetype kRecords = 10'000;
constexpr qsizetype kRecordsPerDay = 100;
constexpr qsizetype kSegments = 2'000;

// Dictations and every tenth a meeting, a hundred a day going back from the clock's start.
QList<HistoryRecord> longHistory() {
  QList<HistoryRecord> records;
  records.reserve(kRecords);
  for (qsizetype i = 0; i < kRecords; ++i) {
    HistoryRecord record;
    record.id = QStringLiteral("r%1").arg(i);
    record.createdAt =
        test::FakeClock::kDefaultStart - std::chrono::minutes(i * 24 * 60 / kRecordsPerDay);
    record.mode = i % 10 == 0 ? RecordingMode::multiSpeaker : RecordingMode::singleSpeaker;
    record.rawTranscript =
        QStringLiteral("meeting budget review next week with the design team 会议 预算 %1").arg(i);
    record.optimizedText = record.rawTranscript.repeated(3);
    record.summary = i % 10 == 0 ? QStringLiteral("Budget approved; review on Monday.") : QString();
    record.audioDurationSeconds = 4.5;
    records << record;
  }
  return records;
}

HistoryRecord longMeeting() {
  HistoryRecord record;
  record.id = QStringLiteral("long");
  record.mode = RecordingMode::multiSpeaker;
  record.createdAt = test::FakeClock::kDefaultStart;
  for (qsizetype i = 0; i < kSegments; ++i) {
    SpeakerSegment segment;
    segment.speakerId = QStringLiteral("Speaker %1").arg(i % 4 + 1);
    segment.startTime = double(i) * 6;
    segment.endTime = double(i) * 6 + 5.5;
    segment.text = QStringLiteral("We keep the release on Friday and review the budget %1.").arg(i);
    record.segments << segment;
  }
  record.rawTranscript = QStringLiteral("long meeting");
  return record;
}

// Typing a word and taking it back, one keystroke per iteration.
const QStringList kKeystrokes{QStringLiteral("b"),    QStringLiteral("bu"),  QStringLiteral("bud"),
                              QStringLiteral("budg"), QStringLiteral("bud"), QStringLiteral("bu")};

void BM_HistorySearchKeystrokeOnThePage(benchmark::State& state) {
  test::FakeAppContext shell;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  shell.coordinator.publish(
      [](OrvaneCoordinatorState& s) { s.history = SharedList<HistoryRecord>::of(longHistory()); });
  HistoryPage page(theme, *shell.context);
  page.resize(1100, 880);
  page.show();
  QCoreApplication::processEvents();
  qsizetype n = 0;
  for (auto _ : state) {
    page.setSearch(kKeystrokes[n++ % kKeystrokes.size()]);
    QCoreApplication::processEvents();
  }
  state.counters["items"] = page.itemCount();
  state.counters["rows"] = page.builtRowCount();
}
BENCHMARK(BM_HistorySearchKeystrokeOnThePage)->Unit(benchmark::kMillisecond);

void BM_HistorySearchKeystrokeRulesOnly(benchmark::State& state) {
  QList<HistoryItem> items;
  for (const HistoryRecord& record : longHistory())
    items << HistoryItem::ofRecord(record);
  const FlowStatsLocalization stats = flowStats(AppL10n::forLanguage(LumethUILanguage::en));
  qsizetype n = 0;
  for (auto _ : state) {
    const QList<HistoryDateGroup> groups = groupHistoryByDay(
        filterHistory(items, HistoryFilter::all, kKeystrokes[n++ % kKeystrokes.size()], stats));
    benchmark::DoNotOptimize(groups.size());
  }
}
BENCHMARK(BM_HistorySearchKeystrokeRulesOnly)->Unit(benchmark::kMillisecond);

void BM_OpenAMeetingOf2000Segments(benchmark::State& state) {
  test::FakeAppContext shell;
  Theme theme(LumethColorScheme::light, defaultAssetFolder());
  const HistoryRecord meeting = longMeeting();
  for (auto _ : state) {
    HistoryDetailView view(theme, *shell.context, meeting);
    view.resize(1100, 880);
    view.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(view.body());
  }
  state.counters["segments"] = double(kSegments);
}
BENCHMARK(BM_OpenAMeetingOf2000Segments)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::bench::runWidgetBenchmarks(argc, argv);
}
