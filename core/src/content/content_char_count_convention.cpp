/*
 * Counts a text by code points or by grapheme clusters, and chooses which of the two applies to a
 * record.
 */
#include "core/src/content/content_char_count_convention.h"

#include <QTextBoundaryFinder>

namespace orvane {

qint64 countChars(ContentCharCountConvention convention, const QString& text) {
  if (convention == ContentCharCountConvention::runes) {
    qint64 count = 0;
    // A high surrogate followed by its low half is passed over, so a pair counts once and a lone
    // surrogate counts as one. A letter plus a surrogate pair has size 3 and gives 2.
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (!(text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()))
        ++count;
    }
    return count;
  }
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qint64 count = 0;
  // The finder starts at 0 and returns -1 past the end, so empty text gives 0, and "e" with a
  // combining accent gives 1.
  while (finder.toNextBoundary() > 0)
    ++count;
  return count;
}

namespace ContentCharCountMigration {

ContentCharCountConvention conventionFor(Instant collectedAt, bool fallbackToRunes,
                                         std::optional<Instant> watermark) {
  // A watermark overrides the fallback; a record collected exactly at it already counts graphemes.
  if (watermark)
    return collectedAt < *watermark ? ContentCharCountConvention::runes
                                    : ContentCharCountConvention::graphemes;
  return fallbackToRunes ? ContentCharCountConvention::runes
                         : ContentCharCountConvention::graphemes;
}

}  // namespace ContentCharCountMigration

}  // namespace orvane
