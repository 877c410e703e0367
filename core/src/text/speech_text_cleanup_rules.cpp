/*
 * Rewrites transcript strings in three separate passes: one drops clauses the speaker took back,
 * one deletes filler words, and one tidies spaces, commas and sentence ends. Each pass takes a
 * string and returns a new one; what lasts between calls is constant data such as compiled
 * patterns, held in function-local statics and built on first use. The two removal passes take the
 * neighbouring separators out along with the words.
 */
#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include "core/src/text/speech_text_patterns.h"
#include "core/src/text/speech_text_rules.h"
#include "core/src/text/text_trimming.h"

namespace orvane::speech_text_rules {

namespace {

namespace p = speech_text_patterns;

const QStringList& fillerWords() {
  static const QStringList words = {
      QStringLiteral("嗯"),       QStringLiteral("呃"),     QStringLiteral("额"),
      QStringLiteral("啊"),       QStringLiteral("呐"),     QStringLiteral("那个"),
      QStringLiteral("这个"),     QStringLiteral("就是"),   QStringLiteral("然后那个"),
      QStringLiteral("然后就是"), QStringLiteral("我想说"), QStringLiteral("怎么说呢"),
      QStringLiteral("你知道吧"), QStringLiteral("对吧")};
  return words;
}

// Separators on both sides go with the word, so "今天，嗯，开会" becomes "今天开会". `p::space()` is pasted
// between brackets and therefore has to be the inside of a character class, not a pattern of its
// own.
const QList<QRegularExpression>& fillerPatterns() {
  static const QList<QRegularExpression> patterns = [] {
    const QString around = QStringLiteral("[，,、") + p::space() + QStringLiteral("]*");
    QList<QRegularExpression> list;
    for (const QString& word : fillerWords())
      list.append(QRegularExpression(around + QRegularExpression::escape(word) + around));
    return list;
  }();
  return patterns;
}

// A correction marker standing as its own clause: a clause comma, the marker (possibly said
// more than once) and another clause comma.
const QRegularExpression& correctionClause() {
  static const QRegularExpression pattern = [] {
    const QString comma = QStringLiteral("[，,、；;]");
    const QString space = QStringLiteral("[") + p::space() + QStringLiteral("]*");
    const QString markers = QStringLiteral("(?:不对不对|不对|不是|应该是|我是说|我的意思是)");
    return QRegularExpression(comma + space + QStringLiteral("(?:") + markers + space + comma +
                              space + QStringLiteral(")+"));
  }();
  return pattern;
}

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// Whether the character at `i` ends the clause before it. An ASCII comma or point between
// digits is part of a number.
bool endsClause(const QString& text, qsizetype i) {
  static const QString boundaries = QStringLiteral("，。！？；、;!?\n\r\u2028\u2029\u0085");
  const QChar c = text[i];
  if (boundaries.contains(c))
    return true;
  // In "1,000" or "3.5" the mark stays inside the clause; in "v2, 3" the space after the comma
  // makes it a boundary.
  if (c == u',' || c == u'.') {
    const bool digitBefore = i > 0 && isAsciiDigit(text[i - 1]);
    const bool digitAfter = i + 1 < text.size() && isAsciiDigit(text[i + 1]);
    return !(digitBefore && digitAfter);
  }
  return false;
}

QRegularExpression unicode(const QString& pattern) {
  return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// Repeats because a single replace does not look again at what it has just written: "。。。。" becomes
// "。。" and only then "。". `to` must not contain `from`, or the loop would not end.
QString replaceAll(QString text, const QString& from, const QString& to) {
  while (text.contains(from))
    text.replace(from, to);
  return text;
}

}  // namespace

// Cuts from the start of the clause before the marker to the end of the match. In "明天三点，不对，四点" the
// match starts at index 4, the scan back reaches 0, and removing 8 characters leaves "四点". Each
// round either shortens the text or moves `from` past the match, so the loop ends.
QString removeSelfCorrections(const QString& text) {
  QString result = text;
  qsizetype from = 0;
  while (true) {
    const QRegularExpressionMatch match = correctionClause().match(result, from);
    if (!match.hasMatch())
      return result;
    const qsizetype clauseEnd = match.capturedStart();
    qsizetype clauseStart = clauseEnd;
    while (clauseStart > 0 && !endsClause(result, clauseStart - 1))
      --clauseStart;
    const QString corrected = result.mid(clauseStart, clauseEnd - clauseStart);
    if (trimWhitespaceAndNewlines(corrected).isEmpty()) {
      // Nothing said before the marker: it is not correcting anything.
      from = match.capturedEnd();
      continue;
    }
    result.remove(clauseStart, match.capturedEnd() - clauseStart);
    // The new clause is searched again, as it may be corrected in turn: "三点，不对，四点，不是，五点" ends as
    // "五点".
    from = clauseStart;
  }
}

QString removeFillerWords(const QString& text) {
  QString result = text;
  // Each pattern works on what the one before it left, so the order of the word list can affect
  // the result.
  for (const QRegularExpression& pattern : fillerPatterns())
    result.remove(pattern);
  return result;
}

QString normalizeSpacingAndPunctuation(const QString& text) {
  static const QRegularExpression horizontalWhitespace(QStringLiteral("[ \\t]+"));
  const QString space = QStringLiteral("[") + p::space() + QStringLiteral("]*");
  static const QRegularExpression commaAfterTerminator =
      unicode(QStringLiteral("([。！？!?])") + space + QStringLiteral("[，,、]+"));
  static const QRegularExpression commaBeforeTerminator =
      unicode(QStringLiteral("[，,、]+") + space + QStringLiteral("([。！？!?])"));
  static const QRegularExpression repeatedComma =
      unicode(QStringLiteral("([，,、])") + space + QStringLiteral("[，,、]+"));
  static const QRegularExpression hanThenLatin =
      unicode(QStringLiteral("(\\p{Han})([A-Za-z0-9@#])"));
  static const QRegularExpression latinThenHan = unicode(QStringLiteral("([A-Za-z0-9])(\\p{Han})"));

  QString result = text;
  // Has to come before the " ，" and " 。" replacements, which take away just one space. Line breaks
  // are not matched and stay.
  result.replace(horizontalWhitespace, QStringLiteral(" "));
  result.replace(commaAfterTerminator, QStringLiteral("\\1"));
  result.replace(commaBeforeTerminator, QStringLiteral("\\1"));
  // The first mark of the run wins: "，、," becomes "，".
  result.replace(repeatedComma, QStringLiteral("\\1"));
  // Two steps put spaces around a Latin word: "用Qt写" becomes "用 Qt写" here and "用 Qt 写" in the next
  // one.
  result.replace(hanThenLatin, QStringLiteral("\\1 \\2"));
  result.replace(latinThenHan, QStringLiteral("\\1 \\2"));
  result = replaceAll(std::move(result), QStringLiteral("，，"), QStringLiteral("，"));
  result = replaceAll(std::move(result), QStringLiteral("。。"), QStringLiteral("。"));
  result.replace(QStringLiteral(" ，"), QStringLiteral("，"));
  result.replace(QStringLiteral(" 。"), QStringLiteral("。"));
  // Commas are in the set besides whitespace, while sentence ends such as "。" are not and so stay.
  static const QString trimmed = QStringLiteral(
      "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008"
      "\u2009\u200A\u2028\u2029\u202F\u205F\u3000，,、");
  return trimCharactersIn(result, trimmed);
}

}  // namespace orvane::speech_text_rules
