#include "speech/src/speech_text_chars.h"

namespace orvane {

namespace {

bool isTrimmed(QChar c) {
  // Every White_Space character and U+FEFF lies in the Basic Multilingual Plane.
  return isUnicodeWhiteSpace(c.unicode()) || c.unicode() == 0xFEFF;
}

}  // namespace

QString trimUnicodeWhiteSpace(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && isTrimmed(text[begin]))
    ++begin;
  while (end > begin && isTrimmed(text[end - 1]))
    --end;
  return text.mid(begin, end - begin);
}

}  // namespace orvane
