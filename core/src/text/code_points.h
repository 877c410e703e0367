#pragma once

#include <QChar>
#include <QStringView>
#include <utility>

namespace orvane::code_points {

// The code point that starts at UTF-16 index `i` and its length in units; an unpaired
// surrogate is a code point of its own (its own value, one unit).
inline std::pair<char32_t, qsizetype> at(QStringView text, qsizetype i) {
  const char16_t unit = text[i].unicode();
  if (QChar::isHighSurrogate(unit) && i + 1 < text.size()) {
    const char16_t low = text[i + 1].unicode();
    if (QChar::isLowSurrogate(low))
      return {QChar::surrogateToUcs4(unit, low), 2};
  }
  return {unit, 1};
}

// The code point that ends just before index `end` (> 0) and its length in units.
inline std::pair<char32_t, qsizetype> before(QStringView text, qsizetype end) {
  const char16_t unit = text[end - 1].unicode();
  if (QChar::isLowSurrogate(unit) && end >= 2) {
    const char16_t high = text[end - 2].unicode();
    if (QChar::isHighSurrogate(high))
      return {QChar::surrogateToUcs4(high, unit), 2};
  }
  return {unit, 1};
}

// The number of code points of `text`.
inline qsizetype count(QStringView text) {
  qsizetype n = 0;
  for (qsizetype i = 0; i < text.size(); ++n)
    i += at(text, i).second;
  return n;
}

// The length in UTF-16 units of the first `limit` code points of `text` (all of it when it has
// fewer): a cut there never splits a surrogate pair.
inline qsizetype prefixLength(QStringView text, qsizetype limit) {
  qsizetype i = 0;
  for (qsizetype n = 0; i < text.size() && n < limit; ++n)
    i += at(text, i).second;
  return i;
}

// Calls `f(codePoint)` for each code point in order until it returns false; true when it never
// did.
template <typename F>
bool all(QStringView text, F f) {
  for (qsizetype i = 0; i < text.size();) {
    const auto [c, length] = at(text, i);
    if (!f(c))
      return false;
    i += length;
  }
  return true;
}

}  // namespace orvane::code_points
