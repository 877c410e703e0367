#pragma once

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

namespace orvane::bench {

// About `length` characters of mixed English and Chinese words, with quotes and line breaks
// among them, as dictated text looks.
inline QString sampleText(QRandomGenerator& random, int length) {
  static const QStringList words = {
      QStringLiteral("meeting"),    QStringLiteral("budget"),      QStringLiteral("review"),
      QStringLiteral("next"),       QStringLiteral("week"),        QStringLiteral("会议"),
      QStringLiteral("预算"),       QStringLiteral("讨论一下"),    QStringLiteral("项目进展"),
      QStringLiteral("\"quoted\""), QStringLiteral("line\nbreak"), QStringLiteral("好的。"),
  };
  QString text;
  while (text.size() < length) {
    if (!text.isEmpty())
      text += u' ';
    text += words[random.bounded(int(words.size()))];
  }
  return text.left(length);
}

}  // namespace orvane::bench
