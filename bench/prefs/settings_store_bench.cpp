// The client settings store against the real plug-in and preferences service over an in-memory
// native store: a burst of 100 setter calls, then flush().
//
//   settings_store_bench   time of flush() after the burst (manual time), and how many channel
//                          write calls the burst became ("write_calls" per burst)

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <chrono>

#include "bridge/src/adapters/platform_settings_store.h"
#include "engine/src/engine.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "tests/support/await_task.h"
#include "tests/support/platform/memory_platform_backends.h"

namespace orvane {
namespace {

using Clock = std::chrono::steady_clock;

// The real preferences service, counting the write calls that reach it.
class CountingSettings final : public platform::SettingsService {
 public:
  explicit CountingSettings(platform::NativePreferences& preferences) : inner_(preferences) {
    connect(&inner_, &SettingsService::externalChange, this, &SettingsService::externalChange);
  }
  engine::EncodableMap snapshot(const QStringList& keys) override { return inner_.snapshot(keys); }
  void write(const std::vector<platform::OrvaneSettingsWrite>& writes) override {
    ++writeCalls;
    inner_.write(writes);
  }
  bool synchronize() override { return inner_.synchronize(); }
  QCoro::Task<bool> flush() override { return inner_.flush(); }

  int writeCalls = 0;

 private:
  platform::OrvaneSettingsAdapter inner_;
};

void BM_BurstThenFlush(benchmark::State& state) {
  engine::Engine engine;
  CountingSettings* settings = nullptr;
  platform::PlatformBackends backends = platform::memoryPlatformBackends();
  backends.settings = [&settings](platform::NativePreferences& preferences) {
    auto service = std::make_unique<CountingSettings>(preferences);
    settings = service.get();
    return service;
  };
  platform::registerOrvanePlatform(engine, std::move(backends));
  OrvanePlatform facade(engine.applicationMessenger());
  auto store = testing::awaitTask(PlatformSettingsStore::open(facade));
  const QStringList keys = PlatformSettingsStore::whitelist();

  constexpr int kBurst = 100;
  int round = 0;
  double calls = 0;
  for (auto _ : state) {
    const int before = settings->writeCalls;
    ++round;
    for (int i = 0; i < kBurst; ++i) {
      const QString& key = keys[i % keys.size()];
      store->setString(key, QStringLiteral("value %1 %2").arg(round).arg(i));
    }
    const auto start = Clock::now();
    testing::awaitTask(store->flush());
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    calls += settings->writeCalls - before;
  }
  state.counters["write_calls"] = calls / static_cast<double>(state.iterations());
  state.counters["setters"] = kBurst;
}
BENCHMARK(BM_BurstThenFlush)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
