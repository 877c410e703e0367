/*
 * Splits text into clusters, trims it and classifies code points. The string functions work on
 * UTF-32 copies, where a code point is one element and surrogate pairs need no care, and convert
 * back at the end. It cannot share a translation unit with graphemes.h, which defines a struct of
 * the same qualified name.
 */
#pragma once
// Stand-in for the shared text Unicode helpers until they are merged; removed then.
#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace orvane {

struct Graphemes {
  static bool isExtender(char32_t c) {
    return (c >= 0x300 && c <= 0x36F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20F0) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x1F3FB && c <= 0x1F3FF);
  }
  static bool isControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }
  static QStringList split(QStringView text) {
    QStringList out;
    const QList<uint> cps = text.toUcs4();
    qsizetype i = 0;
    while (i < cps.size()) {
      QList<uint> cl{cps[i]};
      // Tested before isControl, because a carriage return is itself a control and would be cut
      // off from its line feed.
      if (cps[i] == 0xD && i + 1 < cps.size() && cps[i + 1] == 0xA) {
        cl.append(0xA);
        i += 2;
      } else if (isControl(cps[i])) {
        ++i;
      } else {
        ++i;
        while (i < cps.size()) {
          if (isExtender(cps[i])) {
            cl.append(cps[i++]);
          } else if (cps[i] == 0x200D) {
            // The joiner also takes the next code point unless that is a control, so U+1F469
            // U+200D U+1F4BB stays one cluster.
            cl.append(cps[i++]);
            if (i < cps.size() && !isControl(cps[i]))
              cl.append(cps[i++]);
          } else {
            break;
          }
        }
      }
      out.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(cl.data()), cl.size()));
    }
    return out;
  }
  // Builds every cluster just to count them, so it costs as much as split.
  static qsizetype count(QStringView text) { return split(text).size(); }
};

inline bool isWhiteSpaceScalar(char32_t c) {
  return (c >= 9 && c <= 13) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Compares whole code points, and `e` is exclusive. Trimming "-" from "--a-b-" leaves b at 2 and e
// at 5, hence "a-b"; the inner dash stays. If everything is in the set, b meets e and the result
// is empty.
inline QString trimCharactersIn(const QString& text, QStringView characters) {
  const QList<uint> set = characters.toUcs4();
  const QList<uint> cps = text.toUcs4();
  qsizetype b = 0, e = cps.size();
  while (b < e && set.contains(cps[b]))
    ++b;
  while (e > b && set.contains(cps[e - 1]))
    --e;
  if (b == 0 && e == cps.size())
    return text;
  return QString::fromUcs4(reinterpret_cast<const char32_t*>(cps.data()) + b, e - b);
}

inline QString trimWhitespaceAndNewlines(const QString& text) {
  // Holds the same code points as isWhiteSpaceScalar, so a change to one belongs in the other.
  // Built once, on first use.
  static const QString ws = QString::fromUcs4(
      U"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007\u2008\u2009"
      U"\u200A\u2028\u2029\u202F\u205F\u3000");
  return trimCharactersIn(text, ws);
}

inline bool isLetterScalar(char32_t c) {
  if (c < 128)
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  if ((c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF))
    return true;
  return QChar::isLetter(c);
}

// The listed Han numerals are letters by Unicode category, so QChar::isNumber alone would refuse
// them. U+4E00 therefore counts as both a letter and a number here.
inline bool isNumberScalar(char32_t c) {
  if (c < 128)
    return c >= '0' && c <= '9';
  if (c == 0x4E00 || c == 0x4E8C || c == 0x4E09 || c == 0x56DB || c == 0x4E94 || c == 0x516D ||
      c == 0x4E03 || c == 0x516B || c == 0x4E5D || c == 0x5341 || c == 0x767E || c == 0x5343 ||
      c == 0x4E07 || c == 0x96F6)
    return true;
  return QChar::isNumber(c);
}

}  // namespace orvane
