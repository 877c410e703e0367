/*
 * Translates an ECMAScript pattern for QRegularExpression in one pass that copies the text and
 * swaps the \s escape for an explicit character list. ecmaTrim uses the same translation, so
 * trimming and matching agree on what white space is.
 */
#include "core/src/capture/ecma_pattern.h"

namespace orvane {
namespace {

// ECMAScript WhiteSpace and LineTerminator, as the members of a character class.
const QString kWhiteSpaceMembers = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
    "\\x{3000}\\x{FEFF}");

}  // namespace

QRegularExpression ecmaPattern(const QString& pattern, bool anyCase) {
  QString out;
  out.reserve(pattern.size() + 64);
  bool inClass = false;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'\\' && i + 1 < pattern.size()) {
      const QChar next = pattern.at(i + 1);
      // Consuming both characters of an escape keeps \[ and \] from changing inClass, and keeps
      // the s after an escaped backslash from being read as \s.
      ++i;
      if (next == u's') {
        // Within a class only the bare members are inserted, as brackets there would not nest.
        out += inClass ? kWhiteSpaceMembers : u'[' + kWhiteSpaceMembers + u']';
      } else {
        out += c;
        out += next;
      }
      continue;
    }
    if (c == u'[' && !inClass)
      inClass = true;
    else if (c == u']' && inClass)
      inClass = false;
    out += c;
  }
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (anyCase)
    options |= QRegularExpression::CaseInsensitiveOption;
  QRegularExpression re(out, options);
  Q_ASSERT(re.isValid());
  return re;
}

QString ecmaTrim(const QString& text) {
  static const QRegularExpression edges = ecmaPattern(QStringLiteral("^\\s+|\\s+$"));
  QString out = text;
  out.remove(edges);
  return out;
}

}  // namespace orvane
