// The main window's cost per published state: a history of 10,000 records while a recording
// publishes a level tick after another, each state taken by the view (sidebar, pill, badges,
// toasts, sheets, page); in the second measure the window also paints what the state changed,
// in the third it paints itself whole; the last two are the first two on the home page.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <memory>

#include "bench/common/sample_history.h"
#include "bench/common/widget_bench_main.h"
#include "tests/support/ui/fake_app_context.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/shell/main_window_view.h"

namespace orvane {
namespace {

constexpr qsizetype kRecords = 10'000;

struct Rig {
  explicit Rig(NavSection section = NavSection::voiceInput) {
    view = std::make_unique<MainWindowView>(theme, *shell.context);
    view->resize(1280, 880);
    view->show();
    shell.coordinator.publish([section](OrvaneCoordinatorState& s) {
      s.history = SharedList<HistoryRecord>::of(bench::sampleHistory(kRecords));
      s.recorderState = RecorderRecording{};
      s.openTaskCount = 3;
      s.activeSection = section;
    });
    QCoreApplication::processEvents();
  }

  // One level tick of the running recording.
  void tick(int n) {
    shell.coordinator.publish([n](OrvaneCoordinatorState& s) {
      s.inputLevel = (n % 100) / 100.0;
      s.recordingElapsed = std::chrono::milliseconds(50) * n;
    });
  }

  test::FakeAppContext shell;
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
  std::unique_ptr<MainWindowView> view;
};

void BM_MainWindowTakesAState(benchmark::State& state) {
  Rig rig;
  int n = 0;
  for (auto _ : state)
    rig.tick(++n);
  state.counters["records"] = double(rig.shell.coordinator.state()->history.size());
}
BENCHMARK(BM_MainWindowTakesAState)->Unit(benchmark::kMicrosecond);

void BM_MainWindowTakesAndPaintsAState(benchmark::State& state) {
  Rig rig;
  int n = 0;
  for (auto _ : state) {
    rig.tick(++n);
    QCoreApplication::processEvents();
  }
  state.counters["records"] = double(rig.shell.coordinator.state()->history.size());
}
BENCHMARK(BM_MainWindowTakesAndPaintsAState)->Unit(benchmark::kMicrosecond);

void BM_MainWindowTakesAStateAndPaintsWhole(benchmark::State& state) {
  Rig rig;
  int n = 0;
  for (auto _ : state) {
    rig.tick(++n);
    rig.view->repaint();
  }
  state.counters["records"] = double(rig.shell.coordinator.state()->history.size());
}
BENCHMARK(BM_MainWindowTakesAStateAndPaintsWhole)->Unit(benchmark::kMicrosecond);

void BM_MainWindowOnHomeTakesAState(benchmark::State& state) {
  Rig rig(NavSection::home);
  int n = 0;
  for (auto _ : state)
    rig.tick(++n);
  state.counters["records"] = double(rig.shell.coordinator.state()->history.size());
}
BENCHMARK(BM_MainWindowOnHomeTakesAState)->Unit(benchmark::kMicrosecond);

// The same ticks with the home page shown: status, greeting, shortcut rows, banner, today's
// entries, the latest records and the statistics all take each state.
void BM_MainWindowOnHomeTakesAndPaintsAState(benchmark::State& state) {
  Rig rig(NavSection::home);
  int n = 0;
  for (auto _ : state) {
    rig.tick(++n);
    QCoreApplication::processEvents();
  }
  state.counters["records"] = double(rig.shell.coordinator.state()->history.size());
}
BENCHMARK(BM_MainWindowOnHomeTakesAndPaintsAState)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  return orvane::bench::runWidgetBenchmarks(argc, argv);
}
