/*
 * Walks the bytes one sequence at a time: the lead byte fixes how many continuation bytes follow
 * and narrows the range of the first one, so ill-formed sequences are refused without computing a
 * code point.
 */
#include "engine/src/utf8_validation.h"

#include <cstdint>

namespace orvane::engine {

bool isValidUtf8(const char* bytes, qsizetype length) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
  const auto* end = p + length;
  auto continuation = [](std::uint8_t byte) { return (byte & 0xc0) == 0x80; };
  while (p < end) {
    const std::uint8_t lead = *p;
    if (lead < 0x80) {
      ++p;
      continue;
    }
    int trail = 0;
    std::uint8_t low = 0x80;  // allowed range of the first continuation byte
    std::uint8_t high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
      trail = 1;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      trail = 2;
      if (lead == 0xe0)
        low = 0xa0;  // overlong
      if (lead == 0xed)
        high = 0x9f;  // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      trail = 3;
      if (lead == 0xf0)
        low = 0x90;  // overlong
      if (lead == 0xf4)
        high = 0x8f;  // above U+10FFFF
    } else {
      return false;
    }
    // The sequence takes trail + 1 bytes. E2 82 at the end of the input has trail 2 and 2 bytes
    // left, so it is refused before p[2] would be read.
    if (end - p <= trail)
      return false;
    if (p[1] < low || p[1] > high)
      return false;
    for (int i = 2; i <= trail; ++i) {
      if (!continuation(p[i]))
        return false;
    }
    p += trail + 1;
  }
  return true;
}

}  // namespace orvane::engine
