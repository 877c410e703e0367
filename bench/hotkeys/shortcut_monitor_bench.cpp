// The keyboard monitor decides the fate of every keystroke of the user's session: the time of
// one decision, with every intent bound, should stay well under a microsecond.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/src/hotkeys/shortcut_monitor.h"
#include "tests/support/fake_clock.h"

namespace orvane::platform {
namespace {

namespace flags = modifier_flags;
using M = ModifierKey;

// "Hello world, this is ordinary typing." as key events: letters, spaces, a shifted capital
// and a comma, with their releases and the Shift flag changes.
std::vector<KeyEvent> typing() {
  const std::int64_t letters[] = {4,  14, 37, 37, 31, 49, 13, 31, 15, 37, 2, 43, 49,
                                  17, 4,  34, 1,  49, 34, 1,  49, 31, 15, 2, 34, 45,
                                  0,  15, 16, 49, 17, 16, 35, 34, 45, 5,  47};
  std::vector<KeyEvent> events;
  events.push_back({KeyEventType::flagsChanged, 56, flags::shift});
  events.push_back({KeyEventType::keyDown, letters[0], flags::shift});
  events.push_back({KeyEventType::flagsChanged, 56, 0});
  events.push_back({KeyEventType::keyUp, letters[0], 0});
  for (std::size_t i = 1; i < std::size(letters); ++i) {
    events.push_back({KeyEventType::keyDown, letters[i], 0});
    events.push_back({KeyEventType::keyUp, letters[i], 0});
  }
  return events;
}

void run(benchmark::State& state, const BindingTable& table) {
  test::FakeScheduler scheduler;
  test::FakeClock clock(scheduler);
  ShortcutMonitor monitor(
      table, [](ShortcutIntent, std::int64_t) {}, {}, scheduler, clock);
  const std::vector<KeyEvent> events = typing();
  std::size_t swallowed = 0;
  for (auto _ : state) {
    for (const auto& event : events)
      swallowed += monitor.handleKeyEvent(event) == KeyEventVerdict::swallow ? 1 : 0;
  }
  benchmark::DoNotOptimize(swallowed);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(events.size()));
  state.counters["ns_per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations() * events.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Fn alone, Fn with Shift, Fn with Space: the Fn machinery looks at every event.
void BM_TypingWithTheFnPreset(benchmark::State& state) {
  run(state, BindingTable::fnPreset());
}
BENCHMARK(BM_TypingWithTheFnPreset);

// Fn alone, a clean-release key and a keyed chord: every mechanism is armed.
void BM_TypingWithEveryFamilyBound(benchmark::State& state) {
  run(state, {{Chord::fnAlone(), TriggerMode::toggle},
              {Chord::singleModifier(61), TriggerMode::toggle},
              {Chord::keyed(40, {M::control, M::option}), TriggerMode::toggle}});
}
BENCHMARK(BM_TypingWithEveryFamilyBound);

// A keyed chord pressed and released, and a right-Option tap: the events that fire.
void BM_Gestures(benchmark::State& state) {
  test::FakeScheduler scheduler;
  test::FakeClock clock(scheduler);
  std::int64_t fired = 0;
  ShortcutMonitor monitor(
      {{Chord::fnAlone(), TriggerMode::toggle},
       {Chord::singleModifier(61), TriggerMode::toggle},
       {Chord::keyed(40, {M::control, M::option}), TriggerMode::toggle}},
      [&fired](ShortcutIntent, std::int64_t) { ++fired; }, {}, scheduler, clock);
  const std::vector<KeyEvent> events = {
      {KeyEventType::flagsChanged, 59, flags::control},
      {KeyEventType::flagsChanged, 58, flags::control | flags::option},
      {KeyEventType::keyDown, 40, flags::control | flags::option},
      {KeyEventType::keyUp, 40, flags::control | flags::option},
      {KeyEventType::flagsChanged, 58, flags::control},
      {KeyEventType::flagsChanged, 59, 0},
      {KeyEventType::flagsChanged, 61, flags::option},
      {KeyEventType::flagsChanged, 61, 0},
  };
  for (auto _ : state) {
    for (const auto& event : events)
      benchmark::DoNotOptimize(monitor.handleKeyEvent(event));
  }
  benchmark::DoNotOptimize(fired);
  state.counters["ns_per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations() * events.size()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Gestures);

}  // namespace
}  // namespace orvane::platform

BENCHMARK_MAIN();
