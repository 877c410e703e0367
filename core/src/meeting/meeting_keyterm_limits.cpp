#include "core/src/meeting/meeting_keyterm_limits.h"

namespace orvane::meeting_keyterm_limits {

namespace {

bool isUnicodeWhiteSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

}  // namespace

QString boundedTerm(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isUnicodeWhiteSpace(text[begin].unicode()))
    ++begin;
  while (end > begin && isUnicodeWhiteSpace(text[end - 1].unicode()))
    --end;
  // Walk whole code points so a surrogate pair is never cut in half.
  qsizetype position = begin;
  qsizetype codePoints = 0;
  while (position < end && codePoints < kMaxCodePoints) {
    const bool pair = text[position].isHighSurrogate() && position + 1 < end &&
                      text[position + 1].isLowSurrogate();
    position += pair ? 2 : 1;
    ++codePoints;
  }
  return text.mid(begin, position - begin);
}

}  // namespace orvane::meeting_keyterm_limits
