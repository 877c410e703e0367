// Publishing the application state with a small and a large history: the state shares the
// history list, so a publish (here, one per input-level tick, the most frequent) costs the
// same whatever the number of records. Beside it, what a copy of the list itself would cost.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "bench/common/sample_history.h"
#include "core/src/history/history_record.h"
#include "core/src/orchestration/orvane_coordinator.h"
#include "core/src/settings/memory_settings_store.h"
#include "core/src/util/logger.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_coordinator_collaborators.h"
#include "tests/support/fake_scheduler.h"

namespace orvane {
namespace {

// An overlay that shows nothing and keeps nothing.
class NullOverlayPort final : public OverlayPort {
 public:
  QCoro::Task<void> present(OverlayPresentation) override { co_return; }
  QCoro::Task<void> hide() override { co_return; }
  QCoro::Task<void> setLevel(double) override { co_return; }
  QCoro::Task<void> setOrigin(std::optional<OverlayOrigin>) override { co_return; }
};

// A coordinator over in-memory collaborators whose history holds `count` records.
struct Rig {
  explicit Rig(qsizetype count) {
    CoordinatorPorts ports{clock, scheduler, settings, overlay, HostPlatform::linux, {}};
    coordinator = std::make_unique<OrvaneCoordinator>(std::move(ports), fakes);
    fakes.history->recordsValue = SharedList<HistoryRecord>::of(bench::sampleHistory(count));
    fakes.history->emitChanged();
    // A listener like the user interface's, reading the state it is given.
    QObject::connect(&coordinator->states(), &CoordinatorStateStream::published,
                     [this](const CoordinatorStatePtr& state) { seen += state->history.size(); });
  }

  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  MemorySettingsStore settings;
  NullOverlayPort overlay;
  test::FakeCoordinatorCollaborators fakes;
  std::unique_ptr<OrvaneCoordinator> coordinator;
  qint64 seen = 0;
};

void BM_PublishLevelTick(benchmark::State& state) {
  Rig rig(state.range(0));
  double level = 0;
  for (auto _ : state) {
    level = level > 0.5 ? 0.1 : 0.9;  // a new level every tick: one publish each
    rig.coordinator->host().setInputLevel(level);
  }
  benchmark::DoNotOptimize(rig.seen);
  state.counters["records"] = static_cast<double>(rig.coordinator->state()->history.size());
}
BENCHMARK(BM_PublishLevelTick)->Arg(10)->Arg(10000);

void BM_DeepCopyOfHistory(benchmark::State& state) {
  const QList<HistoryRecord> records = bench::sampleHistory(state.range(0));
  for (auto _ : state) {
    QList<HistoryRecord> copy = records;
    copy.detach();
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_DeepCopyOfHistory)->Arg(10)->Arg(10000);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  orvane::log_root::setLevel(orvane::LogLevel::severe);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
