#include "core/src/audio/flac_encoder.h"

#include <QBuffer>

#include "core/src/audio/flac_stream_encoder.h"

namespace orvane {

QByteArray FlacEncoder::encodePcm16Mono(const QByteArray& bytes) {
  QByteArray output;
  // The output never exceeds the PCM plus a few bytes of framing per block (a VERBATIM frame
  // is its samples and at most 20 bytes more), so the buffer never has to move.
  const qsizetype blocks = bytes.size() / (2 * FlacStreamEncoder::kBlockSize) + 1;
  output.reserve(FlacStreamEncoder::kHeaderBytes + bytes.size() + 20 * blocks);
  QBuffer buffer(&output);
  buffer.open(QIODevice::ReadWrite);
  FlacStreamEncoder encoder(buffer);
  encoder.addPcm16(bytes);
  encoder.finish();
  buffer.close();
  return output;
}

}  // namespace orvane
