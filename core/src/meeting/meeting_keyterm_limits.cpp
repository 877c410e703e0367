/*
 * Prepares vocabulary terms for recognition: boundedTerm cleans one text, and vocabularyKeyterms
 * gives keytermsFrom the members to read as text and date.
 */
#include "core/src/meeting/meeting_keyterm_limits.h"

#include "core/src/text/code_points.h"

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
  // Testing single UTF-16 units is enough, since the listed white space all lies below U+10000 and
  // no surrogate matches it.
  while (begin < end && isUnicodeWhiteSpace(text[begin].unicode()))
    ++begin;
  while (end > begin && isUnicodeWhiteSpace(text[end - 1].unicode()))
    --end;
  // Trimming first keeps outer spaces from counting towards the 30 code points.
  const QStringView trimmed = QStringView(text).mid(begin, end - begin);
  return trimmed.left(code_points::prefixLength(trimmed, kMaxCodePoints)).toString();
}

QStringList vocabularyKeyterms(const QList<VocabularyTerm>& vocabulary) {
  return keytermsFrom(vocabulary, &VocabularyTerm::term, &VocabularyTerm::createdAt);
}

}  // namespace orvane::meeting_keyterm_limits
