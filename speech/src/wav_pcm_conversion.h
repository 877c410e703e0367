#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

namespace orvane {

// A 16-bit PCM WAV file as 16 kHz mono 16-bit little-endian PCM: channels averaged (rounded
// half away from zero), other rates resampled linearly. Throws SpeechRecognitionException of
// kind `audioConversionFailed` for a malformed file or one that is not 16-bit.
QByteArray wavBytesToPcm16kMono(QByteArrayView wav);

// Consecutive pieces of `size` bytes, the last one shorter.
QList<QByteArray> chunkBytes(const QByteArray& bytes, qsizetype size);

}  // namespace orvane
