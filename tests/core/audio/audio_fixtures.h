#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvane::test {

// The committed speech fixture: a short sentence, 16-bit mono PCM at 16 kHz (canonical WAV).
QString speechFixturePath();
std::vector<int16_t> speechSamples();

// Deterministic signals.
std::vector<int16_t> whiteNoise(size_t count, int amplitude, uint32_t seed);
std::vector<int16_t> squareWave(size_t count, int period, int16_t high, int16_t low);

// A canonical 44-byte-header WAV around raw little-endian sample bytes, with the fields
// given (for building odd layouts in tests).
QByteArray wavBytes(int formatTag, int channels, int sampleRate, int bitsPerSample,
                    const QByteArray& data);

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray readFile(const QString& path);

}  // namespace orvane::test
