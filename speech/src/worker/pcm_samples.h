#pragma once

#include <QByteArrayView>
#include <vector>

namespace orvane {

// 16-bit little-endian PCM to floats in [-1, 1), the form the speech library expects: sample i
// is the signed value at bytes 2i and 2i+1 divided by 32768. An odd last byte is ignored.
std::vector<float> pcm16ToFloat32(QByteArrayView bytes);

}  // namespace orvane
