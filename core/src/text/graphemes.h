#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvane {

// User-perceived characters by the application's own clustering rules. Every length the user
// sees (template and instruction limits, live-preview boundaries, text statistics) is counted
// here, so all counting code must go through these functions.
//
// The rules are deliberately simpler than Unicode's extended grapheme clusters (UAX #29, which
// QTextBoundaryFinder implements): a cluster is CR LF, a lone control character, or a code
// point (a pair of regional indicators) followed by the combining marks, variation selectors
// and skin-tone modifiers of a fixed list, with a zero-width joiner also taking the code point
// after it. Devanagari vowel signs, conjoining Hangul jamo and marks outside the list start
// clusters of their own, and a joiner binds any two code points. QTextBoundaryFinder agrees
// on the common cases (letters with accents, flags, emoji sequences) and is used by the tests
// as the reference for them, but cannot stand in for these rules.
struct Graphemes {
  // The clusters in order; none for the empty text.
  static QStringList split(QStringView text);
  static qsizetype count(QStringView text);
  // The first n clusters; the empty text for n < 1, the whole text when it has at most n.
  static QString take(const QString& text, qsizetype n);
  // Clusters [start, end), both clamped (start to 0...count, end to start...count).
  static QString sub(const QString& text, qsizetype start, qsizetype end);

  // The UTF-16 index where the cluster that starts at `position` ends (text.size() at most).
  static qsizetype clusterEnd(QStringView text, qsizetype position);
};

}  // namespace orvane
