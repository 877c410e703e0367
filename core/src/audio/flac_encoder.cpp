#include "core/src/audio/flac_encoder.h"

#include <QBuffer>

#include "core/src/audio/flac_stream_encoder.h"

namespace orvane {

QByteArray FlacEncoder::encodePcm16Mono(const QByteArray& bytes) {
  QByteArray output;
  // Compressed speech is usually well under half the PCM; the buffer grows when it is not.
  output.reserve(FlacStreamEncoder::kHeaderBytes + bytes.size() / 2);
  QBuffer buffer(&output);
  buffer.open(QIODevice::ReadWrite);
  FlacStreamEncoder encoder(buffer);
  encoder.addPcm16(bytes);
  encoder.finish();
  buffer.close();
  return output;
}

}  // namespace orvane
