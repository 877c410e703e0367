// The first step of every dictation: the time from the XTest event of a bound chord to the
// "hotkeyTriggered" event decoded on the application side, through the X server, the keyboard
// edge, the monitor, the plug-in and the channel. Reported as p50 and p99 in microseconds.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <vector>

#include "bridge/src/channel/orvane_platform.h"
#include "core/src/util/clock.h"
#include "engine/src/engine.h"
#include "platform/src/hotkeys/shortcut_monitor.h"
#include "platform/src/os/injected_key_registry.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/plugin/x11_hotkey_service.h"
#include "tests/platform/os/x11/x11_session.h"
#include "tests/support/await_task.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/private_x_server.h"

namespace orvane::platform {
namespace {

// A hang guard per press, not a target.
constexpr qint64 kPressBoundMs = 5000;

// Takes the samples by value so that sorting leaves the caller's order alone. The index is rounded
// down without interpolation: for 200 samples, 0.99 * 199 = 197.01 picks index 197, and 0.50 picks
// index 99.
double percentile(std::vector<double> samples, double fraction) {
  if (samples.empty())
    return 0;
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

// Runs the whole path in one process against a private X server: binds Alt+M, holds Alt, then
// times each press of M until the event handler raises the trigger count.
void BM_BoundChordToApplicationTrigger(benchmark::State& state) {
  orvane::testing::PrivateXServer server({.windowManager = true});
  if (!server.running()) {
    state.SkipWithError(server.failure().toStdString().c_str());
    return;
  }
  x11_test::X11Session user(server.display());
  SystemClock clock;
  auto injected = std::make_shared<InjectedKeyRegistry>(clock);
  PlatformBackends backends = memoryPlatformBackends();
  // The factory captures locals by reference, so the server and the registry pointer must stay in
  // scope for as long as it can be called.
  backends.hotkeys = [&](NativePreferences& preferences) {
    return makeX11HotkeyService(preferences, OrvaneHostKind::shipping, injected, server.display());
  };
  engine::Engine engine;
  registerOrvanePlatform(engine, std::move(backends));
  OrvanePlatform platform(engine.applicationMessenger());
  int triggers = 0;
  QObject::connect(&platform.events(), &PlatformEventStream::eventReceived,
                   [&](const PlatformEvent& event) {
                     if (std::holds_alternative<HotkeyTriggeredEvent>(event))
                       ++triggers;
                   });
  engine::EncodableMap arguments{
      {"bindings",
       engine::EncodableList{engine::EncodableMap{
           {"intent", "meeting"}, {"key", "KeyM"}, {"modifiers", engine::EncodableList{"alt"}}}}}};
  orvane::testing::awaitTask(platform.invokeMap(QStringLiteral("hotkeyApply"), arguments));
  QElapsedTimer warmUp;
  warmUp.start();
  // Keeps the event loop turning for twice the monitor's warm-up instead of sleeping, so queued
  // work still runs before the first timed press.
  while (!warmUp.hasExpired(ShortcutMonitor::kWarmUp.count() * 2))
    QCoreApplication::processEvents();

  std::vector<double> samples;
  // Alt stays down across all iterations, so each sample covers only the press of M that completes
  // the chord.
  user.press("Alt_L");
  for (auto _ : state) {
    // Comparing with a count taken before the press ties the wait to a new trigger rather than an
    // earlier one.
    const int before = triggers;
    QElapsedTimer elapsed;
    elapsed.start();
    user.press("m");
    while (triggers == before && !elapsed.hasExpired(kPressBoundMs))
      QCoreApplication::processEvents(QEventLoop::AllEvents);
    const double seconds = static_cast<double>(elapsed.nsecsElapsed()) / 1e9;
    // The library expects seconds, while the percentile samples are kept in microseconds.
    state.SetIterationTime(seconds);
    samples.push_back(seconds * 1e6);
    // Releasing M falls outside the measured time and comes before the timeout check, so the key
    // is not left down when the loop breaks.
    user.release("m");
    if (triggers == before) {
      state.SkipWithError("no trigger arrived");
      break;
    }
  }
  user.release("Alt_L");
  state.counters["p50_us"] = percentile(samples, 0.50);
  state.counters["p99_us"] = percentile(samples, 0.99);
}
// Manual time makes the library report the values set in the loop, leaving out the key release.
// The fixed 200 iterations give the percentiles a known sample count.
BENCHMARK(BM_BoundChordToApplicationTrigger)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane::platform

int main(int argc, char** argv) {
  // The application object must exist before the benchmark runs, since its waits depend on
  // processEvents().
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
