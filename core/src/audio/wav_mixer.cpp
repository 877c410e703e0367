/*
 * Adds two 16-bit mono signals sample by sample, from memory or from WAV files. Both routes walk
 * the input twice through forEachBlock with the same reader: the first pass measures levels, the
 * second scales each sum by the resulting gain. The file route checks and measures both inputs
 * before it creates the output, and commits after the last block.
 */
#include "core/src/audio/wav_mixer.h"

#include <QFileInfo>
#include <cstring>

#include "core/src/audio/audio_worker.h"
#include "core/src/audio/pcm16_wav_file.h"
#include "core/src/audio/replacing_file.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/wav_format.h"
#include "core/src/util/wav_parser.h"

namespace orvane {

namespace {

constexpr int64_t kBlockSamples = 64 * 1024;

// The two inputs block by block, each padded with silence past its end.
template <typename ReadBlock>
void forEachBlock(
    int64_t frames, ReadBlock readBlock,
    const std::function<void(std::span<const int16_t>, std::span<const int16_t>)>& use) {
  // Both buffers are reused for every block, so readBlock must fill its whole span, silence
  // included, or samples of the previous block would remain.
  std::vector<int16_t> mic(kBlockSamples);
  std::vector<int16_t> system(kBlockSamples);
  for (int64_t at = 0; at < frames; at += kBlockSamples) {
    const auto n = static_cast<size_t>(std::min(kBlockSamples, frames - at));
    readBlock(at, std::span(mic).first(n), std::span(system).first(n));
    use(std::span(mic).first(n), std::span(system).first(n));
  }
}

void copyPadded(std::span<const int16_t> from, int64_t at, std::span<int16_t> to) {
  // Clamping to 0 covers a position past the end, where nothing is copied. With 100,000 samples,
  // position 65,536 and room for 65,536, it copies 34,464 and zeroes the other 31,072.
  const auto available = static_cast<size_t>(std::clamp<int64_t>(
      static_cast<int64_t>(from.size()) - at, 0, static_cast<int64_t>(to.size())));
  if (available > 0)
    std::memcpy(to.data(), from.data() + at, available * 2);
  std::fill(to.begin() + static_cast<ptrdiff_t>(available), to.end(), int16_t{0});
}

}  // namespace

WavMixResult mixPcm16Mono(std::span<const int16_t> mic, std::span<const int16_t> system,
                          int64_t sampleRate) {
  const auto frames = static_cast<int64_t>(std::max(mic.size(), system.size()));
  const auto read = [&](int64_t at, std::span<int16_t> m, std::span<int16_t> s) {
    copyPadded(mic, at, m);
    copyPadded(system, at, s);
  };
  WavMixLevels levels;
  forEachBlock(frames, read, [&](auto m, auto s) { levels.add(m, s); });
  const double gain = levels.gain();
  WavMixResult result;
  result.samples.reserve(static_cast<size_t>(frames));
  forEachBlock(frames, read, [&](auto m, auto s) {
    // The sum is formed in 32 bits, since 30000 + 10000 already exceeds the 16-bit range before
    // the gain is applied.
    for (size_t i = 0; i < m.size(); ++i)
      result.samples.push_back(WavMixLevels::mixed(int32_t{m[i]} + s[i], gain));
  });
  result.report = levels.report(sampleRate);
  return result;
}

std::vector<int16_t> readPcm16MonoWav(QByteArrayView bytes) {
  const WavInfo info = parseWav(bytes);
  if (info.format.bitsPerSample != 16 || info.format.channels != 1)
    throw WavFormatException(QStringLiteral("expected 16-bit mono WAV, got %1-bit %2ch")
                                 .arg(info.format.bitsPerSample)
                                 .arg(info.format.channels));
  // The division rounds down, so an odd trailing byte is ignored.
  std::vector<int16_t> samples(static_cast<size_t>(info.dataSize / 2));
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data() + info.dataOffset);
  // Unsigned bytes keep the low byte from sign-extending over the high one: FE FF becomes 0xFFFE,
  // which is -2.
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(p[2 * i] | (p[2 * i + 1] << 8));
  return samples;
}

WavMixReport mixWavFilesSync(const QString& outputPath, const QString& micPath,
                             const QString& systemPath) {
  const Pcm16WavFile mic(micPath);
  const Pcm16WavFile system(systemPath);
  if (mic.format().sampleRate != system.format().sampleRate)
    throw WavFormatException(QStringLiteral("sample rate mismatch: %1 vs %2")
                                 .arg(mic.format().sampleRate)
                                 .arg(system.format().sampleRate));
  // Checked before the folder and the output exist, so a refused input leaves nothing behind.
  mic.requireMono16();
  system.requireMono16();

  const int64_t frames = std::max(mic.sampleCount(), system.sampleCount());
  const auto read = [&](int64_t at, std::span<int16_t> m, std::span<int16_t> s) {
    mic.read(at, m);
    system.read(at, s);
  };
  WavMixLevels levels;
  forEachBlock(frames, read, [&](auto m, auto s) { levels.add(m, s); });
  const double gain = levels.gain();
  const uint32_t sampleRate = mic.format().sampleRate;

  createOwnPrivateDirectory(QFileInfo(outputPath).absolutePath());
  // From here on, an exception while reading or writing destroys this object uncommitted, and an
  // earlier output at the path stays as it was.
  ReplacingFile out(outputPath);
  // The header can go first because the length is already known: 16,000 frames take 32,000 data
  // bytes.
  const QByteArray header =
      buildWavHeader(WavFormat{sampleRate, 1, 16}, static_cast<uint64_t>(frames) * 2);
  out.write(header.constData(), header.size());
  std::vector<int16_t> mixed(kBlockSamples);
  forEachBlock(frames, read, [&](auto m, auto s) {
    for (size_t i = 0; i < m.size(); ++i)
      mixed[i] = WavMixLevels::mixed(int32_t{m[i]} + s[i], gain);
    // The length comes from the block, not from the buffer, because the last block may be shorter
    // and stale samples follow it.
    out.write(reinterpret_cast<const char*>(mixed.data()), static_cast<qint64>(m.size() * 2));
  });
  out.commit();
  return levels.report(sampleRate);
}

QCoro::Task<WavMixReport> mixWavFiles(QString outputPath, QString micPath, QString systemPath) {
  // The lambda holds its own copies of the paths, so the work does not depend on the caller's
  // strings.
  auto work = [outputPath, micPath, systemPath] {
    return mixWavFilesSync(outputPath, micPath, systemPath);
  };
  co_return co_await runAudioWork(std::move(work));
}

}  // namespace orvane
