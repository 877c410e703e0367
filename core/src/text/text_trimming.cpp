/*
 * Trims by walking inward from both ends, one whole code point at a time, until one has to stay.
 * Both public trims share this walk and differ only in their test for what may go. White space is
 * looked up by binary search, so the table must stay sorted, which is checked at compile time.
 */
#include "core/src/text/text_trimming.h"

#include <algorithm>
#include <array>
#include <functional>

#include "core/src/text/code_points.h"

namespace orvane {
namespace {

constexpr auto kWhiteSpace = std::to_array<char32_t>({
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
    0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
    0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
});
static_assert(kWhiteSpace.size() == 25);
static_assert(std::is_sorted(kWhiteSpace.begin(), kWhiteSpace.end()));

QString trimWhere(const QString& text, const std::function<bool(char32_t)>& removable) {
  if (text.isEmpty())
    return text;
  qsizetype start = 0;
  while (start < text.size()) {
    const auto [c, length] = code_points::at(text, start);
    if (!removable(c))
      break;
    start += length;
  }
  if (start == text.size())
    return {};
  qsizetype end = text.size();
  // The code point at start has to stay, so this walk stops there at the latest.
  while (end > start) {
    const auto [c, length] = code_points::before(text, end);
    if (!removable(c))
      break;
    end -= length;
  }
  if (start == 0 && end == text.size())
    return text;
  return text.mid(start, end - start);
}

}  // namespace

bool isWhiteSpaceScalar(char32_t c) {
  return std::binary_search(kWhiteSpace.begin(), kWhiteSpace.end(), c);
}

QString trimCharactersIn(const QString& text, QStringView characters) {
  return trimWhere(text, [characters](char32_t c) {
    // True when some member equals c, asked as "not all members differ".
    return !code_points::all(characters, [c](char32_t member) { return member != c; });
  });
}

QString trimWhitespaceAndNewlines(const QString& text) {
  return trimWhere(text, isWhiteSpaceScalar);
}

}  // namespace orvane
