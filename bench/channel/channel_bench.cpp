// The platform channel end to end in one process: the application's facade, the engine's
// messenger and codec, and the real plug-in over in-memory services.
//
//   channel_bench --benchmark_filter=RoundTrip   contractVersion round trip, p50 and p99
//   channel_bench --benchmark_filter=Largest     encode, decode and dispatch of the largest
//                                                 regular messages
//   channel_bench --benchmark_filter=Burst       10,000 events from a worker thread, decoded
//                                                 and fanned out to three listeners

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QUrl>
#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/common/sample_text.h"
#include "bridge/src/channel/orvane_platform.h"
#include "engine/src/engine.h"
#include "engine/src/method_codec.h"
#include "engine/src/standard_codec.h"
#include "platform/src/plugin/orvane_platform_plugin.h"
#include "platform/src/plugin/platform_registration.h"
#include "tests/support/await_task.h"
#include "tests/support/platform/memory_native_shortcut_service.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/platform/memory_settings_service.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;
using Clock = std::chrono::steady_clock;

// One engine with the plug-in registered and the facade on the application's end.
struct Channel {
  // Each factory gives the service away and keeps only a raw pointer to it, so that a benchmark
  // can reach the object the plug-in uses. The lambdas capture `this`, so a Channel must stay
  // where it was constructed.
  Channel() {
    platform::PlatformBackends backends = platform::memoryPlatformBackends();
    backends.settings = [this](platform::NativePreferences&) {
      auto service = std::make_unique<platform::MemorySettingsService>();
      settings = service.get();
      return service;
    };
    backends.nativeShortcuts = [this](platform::NativePreferences&, bool shiftHeld) {
      auto service = std::make_unique<platform::MemoryNativeShortcutService>(shiftHeld);
      shortcuts = service.get();
      return service;
    };
    plugin = &platform::registerOrvanePlatform(engine, std::move(backends));
  }

  // Declared first: the facade's initialiser asks the engine for its messenger, and members are
  // destroyed in reverse order, so the engine outlives the facade.
  engine::Engine engine;
  platform::OrvanePlatformPlugin* plugin = nullptr;
  // Null until the plug-in calls the settings factory; the same holds for `shortcuts` and its own
  // factory.
  platform::MemorySettingsService* settings = nullptr;
  platform::MemoryNativeShortcutService* shortcuts = nullptr;
  // Initialised before the constructor's body runs, hence before the plug-in is registered.
  OrvanePlatform facade{engine.applicationMessenger()};
};

// Takes the samples by value because it sorts them. The index is rounded down and nothing is
// interpolated: with 20,000 samples, 0.99 * 19,999 = 19,799.01 picks element 19,799. There must be
// at least one sample, since size() - 1 is unsigned.
double percentile(std::vector<double> samples, double fraction) {
  std::sort(samples.begin(), samples.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(samples.size() - 1));
  return samples[index];
}

void BM_ContractVersionRoundTrip(benchmark::State& state) {
  Channel channel;
  std::vector<double> micros;
  for (auto _ : state) {
    // Each round trip is timed by hand because the library reports a mean over the iterations,
    // from which no percentile can be had. Storing the sample happens after the second clock
    // reading, so a growing vector does not distort the percentiles.
    const Clock::time_point start = Clock::now();
    benchmark::DoNotOptimize(awaitTask(channel.facade.contractVersion()));
    micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  state.counters["p50_us"] = percentile(micros, 0.50);
  state.counters["p99_us"] = percentile(micros, 0.99);
}
// The fixed count keeps p99 steady: 200 of the 20,000 samples lie above the one it picks.
BENCHMARK(BM_ContractVersionRoundTrip)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// A new generator for each call makes the text depend on nothing but the length and the seed, so
// every run measures the same messages.
QString text(int length, quint32 seed) {
  QRandomGenerator random(seed);
  return bench::sampleText(random, length);
}

// The presentation of an agent answer with ten sources and 2 KB of text, with every style key.
EncodableMap answerPresentation() {
  EncodableList sources;
  for (int i = 0; i < 10; ++i) {
    // A link as a page gives it: the title's words percent-encoded in the path, which a
    // strict parse accepts (the overlay refuses an answer with a malformed source).
    const QString slug = QString::fromLatin1(QUrl::toPercentEncoding(text(20, 30 + i)));
    // The slug is put in last on purpose. It holds sequences such as %20 for a space, which a
    // later arg() would take for a place marker. A Chinese character of the slug becomes nine
    // characters, three escaped UTF-8 bytes.
    sources.emplace_back(
        EncodableMap{{"title", text(60, 10 + i)},
                     {"url", QStringLiteral("https://example%1.org/articles/%2").arg(i).arg(slug)},
                     {"domain", QStringLiteral("example%1.org").arg(i)}});
  }
  EncodableMap labels;
  // The labels share one seed, so all eight hold the same 8-character text; only their keys
  // differ.
  for (const char* key : {"agentCopy", "agentSave", "agentRetry", "agentRecover", "agentStop",
                          "agentSources", "agentDetails", "agentClose"})
    labels.insert(key, text(8, 50));
  return {{"mode", "answer"},
          {"recordingMode", "singleSpeaker"},
          {"text", text(2048, 1)},
          {"previewText", text(2048, 2)},
          {"level", 0.42},
          {"elapsedMs", 61234},
          {"previewRevision", 17},
          {"answer", EncodableMap{{"id", "5C3A7E1B-2D4F-4A6B-8C9D-0E1F2A3B4C5D"},
                                  {"question", text(120, 3)},
                                  {"text", text(2048, 4)},
                                  {"mode", "search"},
                                  {"status", "streaming"},
                                  {"recoverable", false},
                                  {"sources", sources}}},
          {"quickCapture", false},
          {"captureNeedsAttention", false},
          {"title", text(24, 5)},
          {"subtitle", text(40, 6)},
          {"dark", true},
          {"elapsedLabel", "01:01"},
          {"styleLine", "Style: Natural"},
          {"isPolishOff", false},
          {"paused", false},
          {"controls", EncodableList{"dismiss"}},
          {"answerTitle", text(20, 7)},
          {"answerMessage", text(60, 8)},
          {"answerSourcesLabel", "Sources"},
          {"answerLabels", labels}};
}

// One list serves the stored values, the keys of the request and the snapshot that builds the
// answer, so the three cannot drift apart. A key added here gets its value from the substring
// tests in storedSettings().
const QStringList& whitelist() {
  static const QStringList keys = {"lumeth.ui.language",
                                   "lumeth.appearance",
                                   "lumeth.onboarding.completed.v1",
                                   "lumeth.updates.beta-channel.v1",
                                   "lumeth.voice-input.polish-level.v1",
                                   "lumeth.voice-input.processing-mode.v1",
                                   "lumeth.voiceInput.asr.provider.v1",
                                   "lumeth.voiceInput.asr.localZEPH.url.v1",
                                   "lumeth.meeting.speaker-labels.enabled.v1",
                                   "lumeth.meeting.auto-summary.enabled.v1",
                                   "lumeth.meeting.minutes-template.v1",
                                   "lumeth.meeting.minutes-custom-prompt.v1",
                                   "lumeth.meeting.minutes-custom-template.v1",
                                   "lumeth.meeting.streaming-transcription.enabled.v1",
                                   "lumeth.meeting.streaming-unsupported-at.v1",
                                   "lumeth.meeting.allow-empty-upload",
                                   "lumeth.shortcuts.bindings.backup.v1",
                                   "lumeth.shortcuts.disable-tap",
                                   "lumeth.delivery.legacy-paste",
                                   "lumeth.scene.active.v1",
                                   "lumeth.client.instance-id.v1",
                                   "lumeth.client.client-device-id.v1",
                                   "lumeth.client.content-collection-consent.v1",
                                   "lumeth.client.content-policy-version.v1",
                                   "lumeth.content.char-count-graphemes-since.v1",
                                   "lumeth.migration.from-kesto.v1"};
  return keys;
}

// Every key of the whitelist holding a value of its kind; the custom prompt and template hold
// their longest texts (800 and 1,200 characters).
EncodableMap storedSettings() {
  EncodableMap values;
  int seed = 100;
  for (const QString& key : whitelist()) {
    // The order of the tests decides the kind. Of the 26 keys, six become `true`, one a number,
    // two the long texts, and the other 17 a text of 36 characters. "lumeth.scene.active.v1", for
    // example, ends in .v1 but has none of the four words, so it falls through to the last branch.
    if (key.endsWith(u".v1") && (key.contains(u"enabled") || key.contains(u"completed") ||
                                 key.contains(u"consent") || key.contains(u"beta")))
      values.insert(key, true);
    else if (key.contains(u"unsupported-at"))
      values.insert(key, 1.7e9);
    else if (key.contains(u"custom-prompt"))
      values.insert(key, text(800, ++seed));
    else if (key.contains(u"custom-template"))
      values.insert(key, text(1200, ++seed));
    else
      values.insert(key, text(36, ++seed));
  }
  return values;
}

// The keys in the order of the whitelist, as the "keys" argument of settingsSnapshot.
EncodableValue keyList() {
  EncodableList list;
  for (const QString& key : whitelist())
    list.emplace_back(key);
  return list;
}

// Encode, decode and dispatch of one regular message: the arguments of a call for the first
// two, the answer for the last two (which the channel carries in a success envelope).
enum class Step { encodeCall, decodeCall, encodeAnswer, decodeAnswer, dispatch };

struct LargestMessage {
  QString method;
  EncodableValue arguments;
  // A function and not a value, because the answer is read from the channel's services when it is
  // called, after largest() has prepared them.
  std::function<EncodableValue(Channel&)> answer;
};

// Chooses the message by the benchmark's first argument and brings the services into the state it
// needs. `settings` and `shortcuts` are dereferenced here, so calls that make the plug-in create
// both services must have come first.
LargestMessage largest(int which, Channel& channel) {
  switch (which) {
    case 0:
      return {"overlayPresent", answerPresentation(),
              [](Channel&) { return EncodableValue(EncodableMap{}); }};
    case 1:
      // Fills the very service the plug-in was given, so a dispatched call and the answer built
      // below draw on the same values.
      channel.settings->values = storedSettings();
      return {"settingsSnapshot", EncodableMap{{"keys", keyList()}}, [](Channel& c) {
                return EncodableValue(EncodableMap{{"values", c.settings->snapshot(whitelist())}});
              }};
    default:
      channel.shortcuts->resetBindings();
      return {"hotkeyReadBindings", EncodableValue(),
              [](Channel& c) { return EncodableValue(c.shortcuts->state()); }};
  }
}

void BM_LargestMessage(benchmark::State& state) {
  Channel channel;
  // Make the lazy services exist, so the message's answer can be built.
  awaitTask(channel.facade.invokeMap("settingsSynchronize"));
  awaitTask(channel.facade.invokeMap("hotkeyReadBindings"));
  const LargestMessage message = largest(static_cast<int>(state.range(0)), channel);
  // The second argument is the position of a step in the enum, and kSteps below is indexed by the
  // same number. The arguments {1, 3}, for instance, run decodeAnswer on settingsSnapshot.
  // Reordering the enum means reordering kSteps too.
  const auto step = static_cast<Step>(state.range(1));
  // The call, the answer and its envelope are built once before the loop, so each step is timed
  // alone: decoding does not pay for the encoding that made its input.
  const QByteArray call = engine::encodeMethodCall({message.method, message.arguments});
  const EncodableValue answer = message.answer(channel);
  const QByteArray envelope = engine::encodeSuccessEnvelope(answer);
  // invokeMap() takes an optional map. hotkeyReadBindings has a null argument value, which becomes
  // nullopt here.
  const std::optional<EncodableMap> arguments =
      message.arguments.isMap() ? std::optional(message.arguments.toMap()) : std::nullopt;
  for (auto _ : state) {
    switch (step) {
      case Step::encodeCall:
        benchmark::DoNotOptimize(engine::encodeMethodCall({message.method, message.arguments}));
        break;
      case Step::decodeCall:
        benchmark::DoNotOptimize(engine::decodeMethodCall(call));
        break;
      case Step::encodeAnswer:
        benchmark::DoNotOptimize(engine::encodeSuccessEnvelope(answer));
        break;
      case Step::decodeAnswer:
        benchmark::DoNotOptimize(engine::decodeEnvelope(envelope));
        break;
      case Step::dispatch:
        try {
          // The one step that goes through the whole channel: the facade encodes and sends the
          // call, the plug-in answers, and the task is awaited to its end.
          benchmark::DoNotOptimize(awaitTask(channel.facade.invokeMap(message.method, arguments)));
        } catch (const std::exception& error) {
          // A refused sample is a fault of this benchmark: said, not aborting the others.
          state.SkipWithError(error.what());
          // Leaves the function at once, so a refused message reports its error without the byte
          // counters and the label.
          return;
        }
        break;
    }
  }
  // Both sizes are reported for every step, whichever of the two messages it works on, so that a
  // time can be set against its bytes.
  state.counters["call_bytes"] = static_cast<double>(call.size());
  state.counters["answer_bytes"] = static_cast<double>(envelope.size());
  static const char* const kMessages[] = {"overlayPresent", "settingsSnapshot",
                                          "hotkeyReadBindings"};
  static const char* const kSteps[] = {"encode_call", "decode_call", "encode_answer",
                                       "decode_answer", "dispatch_round_trip"};
  state.SetLabel(std::string(kMessages[state.range(0)]) + " " + kSteps[state.range(1)]);
}
// Three messages by five steps give 15 runs.
BENCHMARK(BM_LargestMessage)
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4}})
    ->Unit(benchmark::kMicrosecond);

constexpr int kBurst = 10000;

// A burst of events from a worker thread, decoded by the facade and fanned out to three
// listeners; each listener checks that the order is kept.
void BM_EventBurst(benchmark::State& state) {
  Channel channel;
  PlatformEventStream& stream = channel.facade.events();
  // Handles whatever is already posted to this thread before the listeners connect and the timing
  // starts.
  QCoreApplication::processEvents();
  std::array<int, 3> received{};
  bool ordered = true;
  // Each listener holds a reference to its own element of `received`. The counters are plain ints,
  // which works because the listeners run on the main thread, the one that also reads them in the
  // wait loop.
  for (int& count : received) {
    QObject::connect(&stream, &PlatformEventStream::eventReceived, &stream,
                     [&count, &ordered](const PlatformEvent& event) {
                       const auto* moved = std::get_if<OverlayMovedEvent>(&event);
                       // Event i carries x = i, and `count` is the number this listener has had so
                       // far, so they match only if nothing was lost, repeated or swapped. The
                       // first event must have x 0, the last 9999. Once false, the flag stays
                       // false for all later rounds.
                       ordered = ordered && moved != nullptr && moved->origin.x == count;
                       ++count;
                     });
  }
  platform::OrvaneEventSink& sink = channel.plugin->events();
  for (auto _ : state) {
    // Every round numbers its events from 0 again, so the counters must start over before the new
    // worker sends.
    received = {};
    std::thread worker([&sink] {
      for (int i = 0; i < kBurst; ++i)
        sink.send("overlayMoved", {{"x", double(i)}, {"y", 12.5}});
    });
    // Qt calls the slots of a signal in the order they were connected, so once the third listener
    // has counted the last event, the first two have as well. Waiting for more events lets the
    // main thread sleep instead of spinning while the queue is empty.
    while (received[2] < kBurst)
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    // The worker uses `sink` and must have ended before its std::thread is destroyed, which would
    // otherwise terminate the process.
    worker.join();
  }
  if (!ordered)
    state.SkipWithError("an event arrived out of order");
  state.SetItemsProcessed(state.iterations() * kBurst);
  // A rate is events per second, and inverting it gives seconds per event: a burst that takes 20
  // ms shows as 2 µs.
  state.counters["time_per_event"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kBurst),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// Real time is what counts here: the CPU time of the main thread would leave out the worker's
// share and the time spent waiting for events.
BENCHMARK(BM_EventBurst)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace orvane

int main(int argc, char** argv) {
  // Must exist before any Channel is used, since the burst delivers its events through
  // processEvents().
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
