/*
 * Measures the resident memory needed to mix and encode a long meeting. Two recordings are
 * synthesised to disk, the peak counter is reset, and then the mixer reads both files and the
 * transcoder reads the mixer's output. The peak is read after each step. It can only rise between
 * resets, so the last reading covers mixing and encoding together.
 */
#include "bench/flac/peak_memory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <random>
#include <vector>

#include "bench/common/resident_memory.h"
#include "bench/flac/speech_input.h"
#include "core/src/audio/audio_transcoder.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/util/wav_file_writer.h"

namespace orvane::bench {

namespace {

// Writes `seconds` of a looped source with its own noise, block by block.
void writeRecording(const QString& path, const std::vector<int16_t>& loop, int64_t seconds,
                    double level, size_t shift, uint32_t seed) {
  // A fixed seed makes the noise, and so the recording, repeat from run to run.
  WavFileWriter writer = WavFileWriter::create(path);
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 40.0);
  // One second at 16 kHz. Reusing this block keeps memory use independent of the recording's
  // length.
  std::vector<int16_t> block(16000);
  for (int64_t s = 0; s < seconds; ++s) {
    for (size_t i = 0; i < block.size(); ++i) {
      // Wraps around the loop, which must not be empty. With 960,000 samples and a shift of
      // 112,123, second 53 starts at 960,123 and so reads sample 123.
      const size_t at = (static_cast<size_t>(s) * block.size() + i + shift) % loop.size();
      // Without the clamp a loud sum would wrap when narrowed: 32,900 would turn into -32,636.
      block[i] = static_cast<int16_t>(
          std::clamp(std::lround(level * loop[at] + noise(random)), -32768L, 32767L));
    }
    writer.write(QByteArray(reinterpret_cast<const char*>(block.data()),
                            static_cast<qsizetype>(block.size() * 2)));
  }
  writer.close();
}

}  // namespace

int runPeakMemory(double hours) {
  const auto seconds = static_cast<int64_t>(hours * 3600);
  QTemporaryDir dir;  // private (0700) with an unpredictable name
  if (!dir.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const QString mic = dir.filePath(QStringLiteral("mic.wav"));
  const QString system = dir.filePath(QStringLiteral("system.wav"));
  const QString merged = dir.filePath(QStringLiteral("multiSpeaker-merged-1718000000000.wav"));
  {
    // The inner scope frees the speech samples before the baseline is taken.
    const std::vector<int16_t> speech = speechWithNoise(60);
    writeRecording(mic, speech, seconds, 0.7, 0, 1);
    // Another level, seed and offset, about seven seconds into the loop, keep this track from
    // being a scaled copy of the first.
    writeRecording(system, speech, seconds, 0.5, 7 * 16000 + 123, 2);
  }
  std::printf("meeting of %.2f h: two 16 kHz mono recordings of %.1f MB each\n", hours,
              QFileInfo(mic).size() / 1e6);

  // The reset must come before the baseline; otherwise the peak from synthesising the recordings
  // could hide growth during the mix.
  resetPeak();
  const long baseline = statusKb("VmHWM");
  QElapsedTimer timer;
  timer.start();
  const WavMixReport report = mixWavFilesSync(merged, mic, system);
  const double mixSeconds = timer.elapsed() / 1000.0;
  const long afterMix = statusKb("VmHWM");
  timer.restart();
  const TranscodedAudio flac = AudioTranscoder::transcodeSync(merged, dir.filePath("upload"));
  const double encodeSeconds = timer.elapsed() / 1000.0;
  const long afterEncode = statusKb("VmHWM");

  std::printf("mix:    %s in %.1f s\n", qPrintable(report.toString()), mixSeconds);
  std::printf("encode: %.1f MB FLAC, %lld ms of audio, in %.1f s\n",
              QFileInfo(flac.path).size() / 1e6, static_cast<long long>(flac.durationMs),
              encodeSeconds);
  std::printf(
      "peak resident memory (VmHWM): %.1f MB before, %.1f MB after mixing, %.1f MB after "
      "encoding\n",
      baseline / 1024.0, afterMix / 1024.0, afterEncode / 1024.0);
  std::printf("growth over the baseline: %.1f MB\n", (afterEncode - baseline) / 1024.0);
  return 0;
}

}  // namespace orvane::bench
