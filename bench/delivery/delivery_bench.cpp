// The time from a paste request to the text in the target, minus the settle delay, for a short
// text and for 100 KB (which X11 hands over in pieces, served lazily from our main thread); with
// an idle main thread and while the process transcodes audio and rewrites a large file in the
// background, which must stay off the main thread. Also the time of one permission snapshot.
// Runs on a private Xvfb with openbox; the target is a separate process.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <atomic>
#include <memory>

#include "core/src/audio/audio_transcoder.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/wav_file_writer.h"
#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_text_delivery.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/delivery/queued_text_delivery.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/private_x_server.h"

namespace orvane::platform {
namespace {

using testing::PasteTargetProcess;
using testing::waitFor;

constexpr qint64 kSettleMs = 120;
constexpr int kBackgroundAudioSeconds = 30;
constexpr int kBackgroundFileBytes = 8 * 1024 * 1024;

struct Rig {
  std::shared_ptr<X11Display> display;
  std::unique_ptr<QueuedTextDelivery> delivery;
  std::unique_ptr<PasteTargetProcess> target;
  QTemporaryDir work;
  QString wav;
};

Rig* rig = nullptr;

QString textOf(std::int64_t bytes) {
  QString text;
  const QString line = QStringLiteral("the quick brown fox 0123456789 ");
  while (text.size() < bytes)
    text += line;
  text.truncate(static_cast<qsizetype>(bytes));
  return text;
}

// The application's own background work, again and again while `alive` holds.
QCoro::Task<void> keepTranscoding(std::weak_ptr<bool> alive,
                                  std::shared_ptr<std::atomic<int>> running, QString wav,
                                  QString folder) {
  while (!alive.expired()) {
    auto work = AudioTranscoder::transcodeOffMainThread(wav, folder);
    co_await work;
  }
  --*running;
}

QCoro::Task<void> keepRewriting(std::weak_ptr<bool> alive,
                                std::shared_ptr<std::atomic<int>> running, QString path) {
  const QByteArray bytes(kBackgroundFileBytes, 'h');
  while (!alive.expired()) {
    auto work = atomicWriteBytes(path, bytes);
    co_await work;
  }
  --*running;
}

// Keeps a transcode and a file rewrite running in the background while it lives.
class BackgroundWork {
 public:
  BackgroundWork() {
    const Logger log(QStringLiteral("orvane.bench"));
    *running_ = 2;
    detach(keepTranscoding(alive_, running_, rig->wav, rig->work.path()), log,
           QStringLiteral("background transcode"));
    detach(keepRewriting(alive_, running_, rig->work.filePath(QStringLiteral("history.json"))), log,
           QStringLiteral("background rewrite"));
  }
  ~BackgroundWork() {
    alive_.reset();
    waitFor([this] { return *running_ == 0; });
  }

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<std::atomic<int>> running_ = std::make_shared<std::atomic<int>>(0);
};

void deliverOnce(benchmark::State& state, const QString& text) {
  rig->target->clear();
  QElapsedTimer clock;
  clock.start();
  bool answered = false;
  TextDeliveryRequest request;
  request.text = text;
  request.settleDelayMs = kSettleMs;
  rig->delivery->deliver(request, [&answered](TextDeliveryOutcome) { answered = true; });
  if (!waitFor([&] { return rig->target->text() == text; })) {
    state.SkipWithError("the text never reached the target");
    return;
  }
  const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9 - kSettleMs / 1000.0;
  state.SetIterationTime(seconds);
  waitFor([&] { return answered; });
}

void BM_PasteToTarget(benchmark::State& state) {
  const QString text = textOf(state.range(0));
  std::unique_ptr<BackgroundWork> background;
  if (state.range(1) != 0)
    background = std::make_unique<BackgroundWork>();
  for (auto _ : state)
    deliverOnce(state, text);
  state.counters["chars"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PasteToTarget)
    ->ArgNames({"chars", "busy"})
    ->Args({10, 0})
    ->Args({100 * 1024, 0})
    ->Args({10, 1})
    ->Args({100 * 1024, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

void BM_PermissionSnapshot(benchmark::State& state) {
  PlatformBackends backends = memoryPlatformBackends();
  useLinuxDesktopServices(backends);
  MemoryNativePreferences preferences;
  std::unique_ptr<PermissionService> permissions = backends.permissions(preferences);
  for (auto _ : state) {
    for (const QLatin1String kind : kPermissionKinds)
      benchmark::DoNotOptimize(permissions->status(kind));
  }
}
BENCHMARK(BM_PermissionSnapshot)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orvane::platform

int main(int argc, char** argv) {
  orvane::testing::PrivateXServer server(orvane::testing::PrivateXServer::Options{true});
  if (!server.running()) {
    std::fprintf(stderr, "no private X server: %s\n", qPrintable(server.failure()));
    return 1;
  }
  qputenv("DISPLAY", server.display());
  qputenv("QT_QPA_PLATFORM", "xcb");
  QApplication app(argc, argv);
  using namespace orvane::platform;
  Rig setup;
  setup.display = X11Display::open();
  struct Keys {
    orvane::SystemClock clock;
    InjectedKeyRegistry registry{clock};
  };
  auto keys = std::make_shared<Keys>();
  setup.delivery = makeX11TextDelivery(
      setup.display, std::shared_ptr<InjectedKeyRegistry>(keys, &keys->registry),
      std::make_shared<orvane::SystemScheduler>(), isWaylandSession());
  setup.target = std::make_unique<PasteTargetProcess>(PasteTargetProcess::Options{});
  if (!setup.target->waitForWindow() || !setup.target->activate()) {
    std::fprintf(stderr, "the paste target did not come up\n");
    return 1;
  }
  // Thirty seconds of 16 kHz mono tone for the background transcodes.
  setup.wav = setup.work.filePath(QStringLiteral("source.wav"));
  {
    orvane::WavFileWriter writer = orvane::WavFileWriter::create(setup.wav);
    QByteArray pcm(16000 * 2 * kBackgroundAudioSeconds, '\0');
    for (qsizetype i = 0; i < pcm.size(); i += 2)
      pcm[i + 1] = static_cast<char>((i / 64) % 32);
    writer.write(pcm);
    writer.close();
  }
  rig = &setup;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rig = nullptr;
  return 0;
}
