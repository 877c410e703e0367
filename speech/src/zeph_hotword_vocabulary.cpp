/*
 * Loads the model's tokens into a set and checks terms against it. Loading from a file ends in the
 * text parser, and the check works on the line the hot-word encoder produces, so both see a term
 * cut the same way.
 */
#include "speech/src/zeph_hotword_vocabulary.h"

#include <QFile>

#include "speech/src/speech_text_chars.h"
#include "speech/src/zeph_hotword_encoder.h"

namespace orvane {

namespace {

const QString kWordStart = QStringLiteral("\u2581");

QString codePoint(char32_t c) {
  return QString::fromStdU32String(std::u32string(1, c));
}

}  // namespace

std::optional<ZephHotwordVocabulary> ZephHotwordVocabulary::fromFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
    return std::nullopt;
  const QByteArray bytes = file.readAll();
  // readAll() returns whatever it got without signalling a failure, so the error state is checked
  // before a truncated vocabulary can be parsed.
  if (file.error() != QFileDevice::NoError)
    return std::nullopt;
  return fromText(QString::fromUtf8(bytes));
}

std::optional<ZephHotwordVocabulary> ZephHotwordVocabulary::fromText(const QString& text) {
  if (text.isEmpty())
    return std::nullopt;
  QSet<QString> tokens;
  for (QString line : text.split(QLatin1Char('\n'))) {
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
    if (line.isEmpty())
      continue;
    // The tab is tried first so that a token containing a space stays whole: "a b", a tab and "-3"
    // give "a b".
    qsizetype end = line.indexOf(QLatin1Char('\t'));
    if (end < 0)
      end = line.indexOf(QLatin1Char(' '));
    const QString token = end < 0 ? line : line.left(end);
    if (!token.isEmpty())
      tokens.insert(token);
  }
  if (tokens.isEmpty())
    return std::nullopt;
  return ZephHotwordVocabulary(std::move(tokens));
}

bool ZephHotwordVocabulary::isEncodable(const QString& term) const {
  const QString line = ZephHotwordEncoder::sherpaHotwordLine(term);
  if (line.isEmpty())
    return false;
  for (const QString& piece : line.split(QLatin1Char(' '))) {
    const std::u32string chars = piece.toStdU32String();
    if (chars.empty())
      return false;
    // The encoder isolates ideographs, so one can only appear as a piece of length one.
    if (chars.size() == 1 && isCjkIdeograph(chars[0])) {
      if (!tokens_.contains(kWordStart + codePoint(chars[0])))
        return false;
      continue;
    }
    // For "ab" the set needs "▁a" or "a", and also "b"; a merged token "ab" does not count.
    const QString first = codePoint(chars[0]);
    if (!tokens_.contains(kWordStart + first) && !tokens_.contains(first))
      return false;
    for (std::size_t i = 1; i < chars.size(); ++i) {
      if (!tokens_.contains(codePoint(chars[i])))
        return false;
    }
  }
  return true;
}

}  // namespace orvane
