/*
 * Rebuilds the text one code point at a time and judges each space by the last character already
 * written and the next one that is not a space.
 */
#include "speech/src/worker/normalize_cjk.h"

#include <optional>
#include <string_view>

#include "speech/src/speech_text_chars.h"

namespace orvane {

namespace {

constexpr std::u32string_view kCjkPunctuation =
    U"\uFF0C\u3002\uFF01\uFF1F\uFF1B\uFF1A\u3001\uFF08\uFF09\u300A\u300B\u3008\u3009\u3010\u3011"
    U"\u300C\u300D\u300E\u300F\u201C\u201D\u2018\u2019";
constexpr std::u32string_view kAsciiClosing = U",.!?;:%)]}";

bool isCjkLike(char32_t c) {
  return isCjkIdeograph(c) || kCjkPunctuation.find(c) != std::u32string_view::npos;
}

}  // namespace

QString normalizeCjk(const QString& text) {
  if (text.isEmpty())
    return text;
  const std::u32string input = text.toStdU32String();
  std::u32string output;
  output.reserve(input.size());
  for (std::size_t i = 0; i < input.size(); ++i) {
    const char32_t c = input[i];
    if (c != U' ') {
      output.push_back(c);
      continue;
    }
    std::size_t j = i;
    while (j < input.size() && input[j] == U' ')
      ++j;
    const std::optional<char32_t> next =
        j < input.size() ? std::optional<char32_t>(input[j]) : std::nullopt;
    // Taken from the output, not the input: once a space between two ideographs is dropped, the
    // next space of the run still sees the ideograph and goes too. Between Latin words the whole
    // run stays.
    const std::optional<char32_t> last =
        output.empty() ? std::nullopt : std::optional<char32_t>(output.back());
    // Checked whatever comes before, so "word ," becomes "word,". Trailing spaces have no next
    // character and stay until normalizeCjkTrimmed removes them.
    if (next && kAsciiClosing.find(*next) != std::u32string_view::npos)
      continue;
    if (last && next && isCjkLike(*last) && isCjkLike(*next))
      continue;
    output.push_back(c);
  }
  return QString::fromStdU32String(output);
}

QString normalizeCjkTrimmed(const QString& text) {
  return trimUnicodeWhiteSpace(normalizeCjk(text));
}

}  // namespace orvane
