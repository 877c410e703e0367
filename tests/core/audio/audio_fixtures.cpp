/*
 * Makes and loads the audio that tests share: the speech fixture, repeatable signals and WAV
 * images with header fields of the caller's choice. The file helpers throw on failure, so a test
 * stops at the cause instead of going on with missing bytes.
 */
#include "tests/core/audio/audio_fixtures.h"

#include <QFile>
#include <QtEndian>
#include <random>
#include <stdexcept>

#include "tests/core/audio/flac_reference_decoder.h"

namespace orvane::test {

// ORVANE_SOURCE_DIR must name the source root; when it is unset the path starts at "/tests".
QString speechFixturePath() {
  return qEnvironmentVariable("ORVANE_SOURCE_DIR") +
         QStringLiteral("/tests/core/audio/fixtures/speech_16k.wav");
}

// Skips a fixed 44 bytes without parsing, so the fixture must keep its canonical header: the bytes
// of an extra chunk would be taken for samples.
std::vector<int16_t> speechSamples() {
  return pcmSamples(readFile(speechFixturePath()).mid(44));
}

std::vector<int16_t> whiteNoise(size_t count, int amplitude, uint32_t seed) {
  std::mt19937 random(seed);
  // The range reaches one further down, as 16-bit values do: amplitude 32767 gives -32768 to
  // 32767. The clamp below matters only for larger amplitudes.
  std::uniform_int_distribution<int> value(-amplitude - 1, amplitude);
  std::vector<int16_t> samples(count);
  for (auto& s : samples)
    s = static_cast<int16_t>(std::clamp(value(random), -32768, 32767));
  return samples;
}

// The period must not be 0. An odd one has the longer half low: period 5 gives 2 high and 3 low
// samples.
std::vector<int16_t> squareWave(size_t count, int period, int16_t high, int16_t low) {
  std::vector<int16_t> samples(count);
  for (size_t i = 0; i < count; ++i)
    samples[i] = (i % static_cast<size_t>(period)) < static_cast<size_t>(period) / 2 ? high : low;
  return samples;
}

QByteArray wavBytes(int formatTag, int channels, int sampleRate, int bitsPerSample,
                    const QByteArray& data) {
  QByteArray header(44, '\0');
  char* h = header.data();
  const auto put16 = [&](int at, int v) {
    qToLittleEndian<quint16>(static_cast<quint16>(v), h + at);
  };
  const auto put32 = [&](int at, qint64 v) {
    qToLittleEndian<quint32>(static_cast<quint32>(v), h + at);
  };
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data. Odd data gets no
  // pad byte here.
  put32(4, 36 + data.size());
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(16, 16);
  put16(20, formatTag);
  put16(22, channels);
  put32(24, sampleRate);
  put32(28, qint64{sampleRate} * channels * bitsPerSample / 8);
  put16(32, channels * bitsPerSample / 8);
  put16(34, bitsPerSample);
  std::memcpy(h + 36, "data", 4);
  put32(40, data.size());
  return header + data;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write test file");
}

QByteArray readFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read test file");
  return file.readAll();
}

}  // namespace orvane::test
