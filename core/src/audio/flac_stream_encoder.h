#pragma once

#include <QByteArrayView>
#include <QCryptographicHash>
#include <QIODevice>
#include <cstdint>
#include <span>
#include <vector>

#include "core/src/audio/flac_frame_encoder.h"

namespace orvane {

// Streams 16-bit mono PCM at 16 kHz into a FLAC stream on a seekable device, one frame per
// 4096 samples, so that a recording of any length is encoded with a few kilobytes of state.
// The stream opens with a placeholder STREAMINFO that finish() rewrites once the length,
// the frame sizes and the MD5 of the input are known.
class FlacStreamEncoder {
 public:
  static constexpr int kSampleRate = 16000;
  static constexpr int kBlockSize = FlacFrameEncoder::kMaxBlockSize;
  // "fLaC", the metadata block header and the 34-byte STREAMINFO body.
  static constexpr int kHeaderBytes = 42;

  // Writes the placeholder header at the device's current position. Throws FileIoException
  // whenever the device fails.
  explicit FlacStreamEncoder(QIODevice& out);

  // Little-endian 16-bit samples in any chunking; an odd last byte waits for the next call.
  void addPcm16(QByteArrayView bytes);
  void addSamples(std::span<const int16_t> samples);
  // Encodes the last block and rewrites the header; leaves the device at the stream's end.
  // A trailing odd byte is dropped with a warning.
  void finish();

  int64_t totalSamples() const { return totalSamples_; }

  // The 42 bytes that open a stream with these properties.
  static QByteArray header(int64_t totalSamples, int64_t minFrameBytes, int64_t maxFrameBytes,
                           QByteArrayView md5);

 private:
  void pushSample(int16_t sample);
  void encodeBlock();
  void write(QByteArrayView bytes);

  QIODevice& out_;
  qint64 headerPosition_ = 0;
  FlacFrameEncoder frames_;
  QCryptographicHash md5_{QCryptographicHash::Md5};
  std::vector<int16_t> block_;
  int64_t totalSamples_ = 0;
  uint64_t frameNumber_ = 0;
  int64_t minFrameBytes_ = 0;
  int64_t maxFrameBytes_ = 0;
  bool hasOddByte_ = false;
  char oddByte_ = 0;
  bool finished_ = false;
};

}  // namespace orvane
