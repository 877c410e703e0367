#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

namespace orvane::test {

// One frame as the reference decoder (libFLAC) saw it.
struct ReferenceFrame {
  uint32_t blockSize = 0;
  uint64_t number = 0;
  int subframeType = -1;  // FLAC__SubframeType: 0 constant, 1 verbatim, 2 fixed, 3 LPC
  uint32_t order = 0;     // predictor order of a FIXED sub-frame
  uint32_t partitionOrder = 0;
  std::vector<uint32_t> riceParameters;
  bool rice2 = false;
};

struct ReferenceDecode {
  bool ok = false;  // decoded to the end without error and with a matching MD5
  QString error;
  uint32_t sampleRate = 0;
  uint32_t channels = 0;
  uint32_t bitsPerSample = 0;
  uint64_t totalSamples = 0;
  QByteArray md5;  // as stated in STREAMINFO
  std::vector<int16_t> samples;
  std::vector<ReferenceFrame> frames;
};

// Decodes a complete FLAC stream held in memory with libFLAC, checking the MD5.
ReferenceDecode decodeWithLibFlac(const QByteArray& flac);

// Runs `flac -t` (the reference tool's integrity test) on the bytes; true when it passes.
bool passesFlacTest(const QByteArray& flac, QString* output = nullptr);

// PCM samples as little-endian bytes, and back.
QByteArray pcmBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> pcmSamples(const QByteArray& bytes);

}  // namespace orvane::test
