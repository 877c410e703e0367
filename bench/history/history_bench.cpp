// Loading and saving "history.json" at 1,000 and 10,000 records, beside nlohmann-json's own
// parse and dump(2) of the same file; the run ends with each figure as a ratio of its
// reference. Every change of the history rewrites the whole file, so
// how these grow with the number of records is the figure to watch.
//
//   HistoryDecode / HistoryEncode: bytes <-> records, in memory (the records are written and
//                                  read directly, with no tree of JSON values between).
//   HistoryToJson:                 the records as a tree of JSON values, which the writer
//                                  once built before writing; for comparison.
//   HistoryLoad / HistorySave:     the store on a real file (read + decode; encode + atomic
//                                  write with fsync of the file and its folder).
//   NlohmannParse / NlohmannDump2: the same bytes through nlohmann-json alone.
//   HistorySaveBurst:              100 saves queued at once (upload progress changing record
//                                  after record), each awaited; the figure is for the burst.
//   DashboardMetrics:              the home page's totals over the whole list, from scratch.
//   DashboardMetricsKept:          the same after one record's text changed, as the history
//                                  controller keeps it (the two records' counts moved).

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <map>
#include <vector>

#include "bench/common/ratio_report.h"
#include "bench/history/sample_history.h"
#include "core/src/history/dashboard_totals.h"
#include "core/src/history/history_store.h"
#include "core/src/history/lumeth_stats.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using bench::sampleHistory;

struct Fixture {
  QList<HistoryRecord> records;
  QByteArray bytes;
};

const Fixture& fixture(int count) {
  static std::map<int, Fixture> fixtures;
  auto it = fixtures.find(count);
  if (it == fixtures.end()) {
    Fixture f;
    f.records = sampleHistory(count);
    f.bytes = HistoryStore::encode(f.records);
    it = fixtures.emplace(count, std::move(f)).first;
  }
  return it->second;
}

void report(benchmark::State& state, const Fixture& f) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
  state.counters["records"] = double(f.records.size());
  state.counters["fileMB"] = double(f.bytes.size()) / 1e6;
}

void BM_HistoryDecode(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(HistoryStore::decode(f.bytes));
  report(state, f);
}

void BM_HistoryEncode(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(HistoryStore::encode(f.records));
  report(state, f);
}

// The records as a JSON value, the tree the writer no longer builds.
void BM_HistoryToJson(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  for (auto _ : state) {
    nlohmann::json list = nlohmann::json::array();
    for (const HistoryRecord& record : f.records)
      list.push_back(record.toJson());
    benchmark::DoNotOptimize(list);
  }
  report(state, f);
}

void BM_NlohmannParse(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(nlohmann::json::parse(f.bytes.cbegin(), f.bytes.cend()));
  report(state, f);
}

void BM_NlohmannDump2(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  const nlohmann::json document = nlohmann::json::parse(f.bytes.cbegin(), f.bytes.cend());
  for (auto _ : state)
    benchmark::DoNotOptimize(document.dump(2));
  report(state, f);
}

class StoreOnDisk {
 public:
  explicit StoreOnDisk(const Fixture& f)
      : store_(dir_.filePath(QStringLiteral("Lumeth/history.json")),
               dir_.filePath(QStringLiteral("Recordings")), clock_, {}) {
    test::runTask(store_.load());  // the store writes only over a file it has read
    test::runTask(store_.flush(f.records));
  }
  HistoryStore& store() { return store_; }

 private:
  QTemporaryDir dir_;
  SystemClock clock_;
  HistoryStore store_;
};

void BM_HistoryLoad(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  StoreOnDisk disk(f);
  for (auto _ : state)
    benchmark::DoNotOptimize(test::runTask(disk.store().load()));
  report(state, f);
}

void BM_HistorySave(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  StoreOnDisk disk(f);
  for (auto _ : state)
    benchmark::DoNotOptimize(test::runTask(disk.store().save(f.records)));
  report(state, f);
}

// A burst of changes, such as the upload layer marking record after record: each change
// queues a save of the whole list and awaits it.
void BM_HistorySaveBurst(benchmark::State& state) {
  constexpr int kSaves = 100;
  const Fixture& f = fixture(int(state.range(0)));
  StoreOnDisk disk(f);
  QList<HistoryRecord> records = f.records;
  for (auto _ : state) {
    std::vector<QCoro::Task<bool>> saves;
    saves.reserve(kSaves);
    for (int i = 0; i < kSaves; ++i) {
      ++records[i].upload.attempts;
      saves.push_back(disk.store().save(records));
    }
    for (QCoro::Task<bool>& save : saves)
      benchmark::DoNotOptimize(test::runTask(std::move(save)));
  }
  report(state, f);
  state.counters["saves"] = kSaves;
}

void BM_DashboardMetrics(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  const Instant now = f.records.front().createdAt;
  for (auto _ : state)
    benchmark::DoNotOptimize(LumethStats::dashboardMetrics(f.records, now));
  report(state, f);
}

void BM_DashboardMetricsKept(benchmark::State& state) {
  const Fixture& f = fixture(int(state.range(0)));
  const Instant now = f.records.front().createdAt;
  QList<HistoryRecord> records = f.records;
  DashboardTotals totals;
  totals.reset(records);
  const QString texts[] = {QStringLiteral("A changed text."), QStringLiteral("Another one.")};
  qsizetype changed = 0;
  for (auto _ : state) {
    HistoryRecord& record = records[changed % records.size()];
    HistoryRecord next = record;
    next.optimizedText = texts[changed % 2];
    ++changed;
    totals.replace(record, next);
    record = next;
    benchmark::DoNotOptimize(totals.metrics(now));
  }
  report(state, f);
}

BENCHMARK(BM_HistoryDecode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryEncode)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryToJson)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NlohmannDump2)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistorySave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistorySaveBurst)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DashboardMetrics)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DashboardMetricsKept)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);  // the store's tasks run on an event loop
  benchmark::Initialize(&argc, argv);
  orvane::bench::RatioReport report({
      {"BM_HistoryEncode/1000", "BM_NlohmannDump2/1000"},
      {"BM_HistoryEncode/10000", "BM_NlohmannDump2/10000"},
      {"BM_HistorySave/10000", "BM_NlohmannDump2/10000"},
      {"BM_HistoryDecode/1000", "BM_NlohmannParse/1000"},
      {"BM_HistoryDecode/10000", "BM_NlohmannParse/10000"},
      {"BM_HistoryLoad/10000", "BM_NlohmannParse/10000"},
  });
  benchmark::RunSpecifiedBenchmarks(&report);
  benchmark::Shutdown();
  return 0;
}
