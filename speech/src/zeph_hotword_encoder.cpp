/*
 * Cuts each term into pieces in one pass over its code points, then joins pieces with spaces and
 * terms with line feeds. The log lines describe the same terms and the finished text.
 */
#include "speech/src/zeph_hotword_encoder.h"

#include <string>

#include "speech/src/speech_text_chars.h"

namespace orvane::ZephHotwordEncoder {

namespace {

// Empties the buffer even when nothing is appended, so the next piece starts fresh. "::a:b" yields
// "a:b", while ":::" or an empty buffer yields nothing; runs of separators therefore leave no
// empty pieces.
void endPiece(std::u32string& buffer, QStringList& pieces) {
  std::size_t colons = 0;
  while (colons < buffer.size() && buffer[colons] == U':')
    ++colons;
  if (colons < buffer.size())
    pieces.append(QString::fromStdU32String(buffer.substr(colons)));
  buffer.clear();
}

}  // namespace

QString sherpaHotwordLine(const QString& term) {
  QStringList pieces;
  std::u32string buffer;
  // UTF-32 keeps an ideograph beyond the 16-bit range in one unit. "AI语音/x" becomes "AI 语 音 x".
  for (const char32_t c : term.toStdU32String()) {
    if (isCjkIdeograph(c)) {
      endPiece(buffer, pieces);
      pieces.append(QString::fromStdU32String(std::u32string(1, c)));
    } else if (isUnicodeWhiteSpace(c) || c == U'/') {
      endPiece(buffer, pieces);
    } else {
      buffer.push_back(c);
    }
  }
  endPiece(buffer, pieces);
  return pieces.join(QLatin1Char(' '));
}

QString sherpaHotwordsText(const QStringList& terms) {
  QStringList lines;
  for (const QString& term : terms) {
    QString line = sherpaHotwordLine(term);
    if (!line.isEmpty())
      lines.append(std::move(line));
  }
  return lines.join(QLatin1Char('\n'));
}

QString injectionLogLine(const QStringList& terms) {
  QString line = QStringLiteral("Lumeth NativeZEPH: 本句注入 %1 条热词").arg(terms.size());
  if (!terms.isEmpty())
    line += QStringLiteral("：") + terms.join(QStringLiteral(" / "));
  return line;
}

QString hotwordStreamSucceededLogLine(const QString& hotwordText) {
  const qsizetype lines = hotwordText.isEmpty() ? 0 : hotwordText.count(QLatin1Char('\n')) + 1;
  return QStringLiteral("Lumeth NativeZEPH: 带热词建流成功（%1 行）").arg(lines);
}

}  // namespace orvane::ZephHotwordEncoder
