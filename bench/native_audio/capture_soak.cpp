/*
 * Runs a long capture of system audio and checks that no frames go missing or pile up. A private
 * PulseAudio server and a tone player are set up first, then the capture writes a WAV file into a
 * temporary folder while the loop sleeps and reports progress. Stopping the capture yields the
 * totals, which are compared with the wall time measured around the recording.
 */
#include "bench/native_audio/capture_soak.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

#include "platform/src/os/pulse/pulse_monitor_recorder.h"
#include "platform/src/services/audio/system_audio_capture.h"
#include "tests/platform/services/audio/tone_player.h"
#include "tests/support/private_pulse_server.h"

namespace orvane::bench {

namespace {
constexpr auto kProgressInterval = std::chrono::seconds(60);
// The tone is asked to last this much longer than the recording, so that it does not end before
// the capture stops.
constexpr int kToneHeadroomSeconds = 30;
}  // namespace

int runCaptureSoak(double minutes) {
  testing::PrivatePulseServer pulse;
  if (!pulse.running()) {
    std::fprintf(stderr, "no private PulseAudio daemon: %s\n", qPrintable(pulse.failure()));
    return 1;
  }
  // Fractions of a minute are allowed: 0.5 gives 30 s.
  const int seconds = static_cast<int>(std::lround(minutes * 60));
  platform::testing::TonePlayer tone(pulse, seconds + kToneHeadroomSeconds);
  if (!tone.playing()) {
    std::fprintf(stderr, "the tone does not play\n");
    return 1;
  }
  // Declared before the capture, so the folder is removed only after the capture is destroyed.
  QTemporaryDir folder;
  platform::SystemAudioCapture capture(&platform::PulseMonitorRecorder::open);
  if (auto failure = capture.start(folder.filePath("soak.wav"))) {
    std::fprintf(stderr, "start failed: %s\n", qPrintable(failure->message()));
    return 1;
  }
  QElapsedTimer wall;
  wall.start();
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // The last sleep is cut at the end time: a 90 s run reports at 60 and at 90 s.
    std::this_thread::sleep_until(
        std::min(end, std::chrono::steady_clock::now() + kProgressInterval));
    std::printf("  %.0f s recorded\n", static_cast<double>(wall.elapsed()) / 1000);
    std::fflush(stdout);
  }
  // Read before stop(), so that the stop latency does not inflate the expected frame count.
  const double recorded = static_cast<double>(wall.nsecsElapsed()) / 1e9;
  QElapsedTimer stopping;
  stopping.start();
  auto result = capture.stop();
  const double stopMs = static_cast<double>(stopping.nsecsElapsed()) / 1e6;
  if (auto* failure = std::get_if<platform::OrvaneChannelError>(&result)) {
    std::fprintf(stderr, "stop failed: %s\n", qPrintable(failure->message()));
    return 1;
  }
  const auto& stopped = std::get<platform::SystemAudioCaptureResult>(result);
  // At 16000 frames a second, 600 s should give 9,600,000 frames; 9,600 more or fewer is the 0.1 %
  // target. The deviation is only printed and does not change the exit status.
  const double expected = recorded * 16000;
  std::printf("system-audio soak of %.1f s\n", recorded);
  std::printf(
      "  frames %lld, wall time x 16000 = %.0f, deviation %+.3f %% (target within 0.1 %%)\n",
      static_cast<long long>(stopped.frameCount), expected,
      100.0 * (static_cast<double>(stopped.frameCount) / expected - 1.0));
  std::printf("  sawSignal %s\n", stopped.sawSignal ? "true" : "false");
  // 16 samples make a millisecond, so 1600 pending samples are shown as 100 ms.
  std::printf("  largest pending queue: %lld samples (%.0f ms)\n",
              static_cast<long long>(stopped.largestPendingSamples),
              static_cast<double>(stopped.largestPendingSamples) / 16.0);
  std::printf("  stop latency: %.1f ms\n", stopMs);
  return 0;
}

}  // namespace orvane::bench
