/*
 * Decodes raw audio bytes into a new vector; the input is only read.
 */
#include "speech/src/worker/pcm_samples.h"

#include <QtEndian>

namespace orvane {

std::vector<float> pcm16ToFloat32(QByteArrayView bytes) {
  // Five bytes give two samples; an empty view gives an empty vector.
  const qsizetype count = bytes.size() / 2;
  std::vector<float> samples(static_cast<std::size_t>(count));
  for (qsizetype i = 0; i < count; ++i)
    samples[static_cast<std::size_t>(i)] =
        static_cast<float>(qFromLittleEndian<qint16>(bytes.data() + 2 * i)) / 32768.0f;
  return samples;
}

}  // namespace orvane
