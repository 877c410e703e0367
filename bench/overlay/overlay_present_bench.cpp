// One "overlayPresent" of the capsule while dictation runs with its live transcript: the
// presentation reaches the real adapter, which resizes the real panel, and the capsule is
// painted (children included) into an image, as the screen would show it. The transcript grows
// by a few words per frame up to 2 KB and starts again; each frame also brings a new input level,
// as the application sends it 15 times a second. Runs on Qt's offscreen platform.
//
//   BM_PresentLiveTranscript   time per frame (present + level + layout + paint)

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cmath>

#include "platform/src/os/x11/x11_compositor.h"
#include "platform/src/os/x11/x11_focused_window.h"
#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/overlay/overlay_panel_host.h"
#include "tests/platform/overlay/overlay_test_values.h"
#include "tests/support/platform/memory_native_preferences.h"

namespace orvane::platform {
namespace {

using engine::EncodableValue;

constexpr qsizetype kTranscriptLimit = 2048;

void BM_PresentLiveTranscript(benchmark::State& state) {
  MemoryNativePreferences preferences;
  OrvaneOverlayAdapter adapter(
      OverlayPanelHost::factory(
          preferences, OverlayPanelHost::Environment{.compositor = &x11CompositorRunning,
                                                     .focusedWindow = &x11FocusedWindowFrame}),
      OverlayCapsuleView::Options{.animated = false});
  adapter.applyTokens(EncodableValue(overlay_test::tokenPayload()), true);
  adapter.applyStrings({{QStringLiteral("uiFinishRecording"), QStringLiteral("Finish")}});
  const QString words = QStringLiteral("and the next few words ");
  QString transcript;
  qint64 revision = 0;
  QImage frame;
  for (auto _ : state) {
    transcript += words;
    if (transcript.size() > kTranscriptLimit)
      transcript = words;
    OrvaneOverlayPresentation p;
    p.mode = QStringLiteral("listening");
    p.recordingMode = QStringLiteral("singleSpeaker");
    p.previewText = transcript;
    p.previewRevision = ++revision;
    p.elapsedMs = revision * 66;
    adapter.present(p);
    adapter.setLevel(0.5 + 0.5 * std::sin(static_cast<double>(revision)));
    OverlayCapsuleView* view = adapter.capsuleView();
    if (frame.size() != view->size()) {
      frame = QImage(view->size(), QImage::Format_ARGB32_Premultiplied);
    }
    frame.fill(Qt::transparent);
    view->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  adapter.hide();
}
BENCHMARK(BM_PresentLiveTranscript)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orvane::platform

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
