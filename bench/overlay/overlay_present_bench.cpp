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

#include "platform/src/os/fake/memory_native_preferences.h"
#include "platform/src/overlay/orvane_overlay_adapter.h"
#include "platform/src/overlay/overlay_panel_host.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

constexpr qsizetype kTranscriptLimit = 2048;

EncodableMap tokens() {
  const auto colour = [](qint64 light, qint64 dark) {
    return EncodableValue(EncodableMap{{"light", light}, {"dark", dark}});
  };
  return EncodableMap{
      {"Corner.hero", 15.0},
      {"Corner.pill", 100.0},
      {"Spacing.s", 8.0},
      {"Spacing.m", 12.0},
      {"Spacing.l", 16.0},
      {"Sizing.capsuleHeight", 58.0},
      {"Sizing.draftCapsuleHeight", 96.0},
      {"Sizing.liveTranscriptCapsuleHeight", 148.0},
      {"Sizing.capsuleWidth", 308.0},
      {"Sizing.insertedCapsuleWidth", 268.0},
      {"Sizing.draftCapsuleWidth", 468.0},
      {"Sizing.waveformBarCount", 12},
      {"Sizing.waveformBarWidth", 2.5},
      {"Sizing.waveformBarSpacing", 5.0},
      {"Sizing.waveformHeight", 26.0},
      {"Overlay.activeContentSpacing", 16.0},
      {"Overlay.visualSlotWidth", 88.0},
      {"Overlay.activeTextWidth", 140.0},
      {"Overlay.activeTextSpacing", 1.0},
      {"Overlay.compactTextSpacing", 1.0},
      {"Overlay.borderWidth", 0.5},
      {"Overlay.trailingControlReserve", 34.0},
      {"Overlay.liveTranscriptTextHeight", 96.0},
      {"OverlayGeometry.chromeInset", 12.0},
      {"Typography.overlayTitle", EncodableMap{{"size", 13.0}, {"weight", 600}}},
      {"Typography.overlaySubtitle", EncodableMap{{"size", 11.0}, {"weight", 400}}},
      {"Motion.overlayTransition",
       EncodableMap{{"curve", EncodableList{0.16, 1.0, 0.3, 1.0}}, {"durationMS", 340}}},
      {"Motion.levelFollow", EncodableMap{{"curve", "easeOut"}, {"durationMS", 180}}},
      {"Palette.accent", colour(0xFF516D94, 0xFF5F7CA4)},
      {"Palette.capBackground", colour(0xFFFFFFFF, 0xFF222428)},
      {"Palette.panelBorder", colour(0x122C2E31, 0x1AE2E5E9)},
      {"Palette.recordingDot", colour(0xFFCC2538, 0xFFFB575D)},
      {"Palette.success", colour(0xFF05893E, 0xFF43B966)},
      {"Palette.text", colour(0xFF222428, 0xFFF2F3F5)},
      {"Palette.text2", colour(0xFF56585B, 0xFFAFB1B5)},
      {"Palette.text3", colour(0xFF7E8084, 0xFF84868A)},
      {"Palette.warning", colour(0xFFBB6802, 0xFFE58212)},
  };
}

void BM_PresentLiveTranscript(benchmark::State& state) {
  MemoryNativePreferences preferences;
  OrvaneOverlayAdapter adapter(OverlayPanelHost::factory(preferences),
                               OverlayCapsuleView::Options{.animated = false});
  adapter.applyTokens(EncodableValue(tokens()), true);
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
