/*
 * Builds fixture paths from two compile-time directories and the word chain that recognised speech
 * is compared with. The prefix check rebuilds the chain at the text's own word count and compares
 * the whole strings.
 */
#include "tests/support/zeph_fixtures.h"

#include <QFile>
#include <QStringList>

namespace orvane::test {

QString buildDir() {
  return QStringLiteral(ORVANE_TEST_BUILD_DIR);
}

QString zephTestModelDir() {
  return buildDir() + QStringLiteral("/tests/fixtures/zeph-model");
}

QString zephSpeechWav() {
  return QStringLiteral(ORVANE_TEST_SOURCE_DIR "/tests/support/fixtures/zeph-speech.wav");
}

QString zephSpeechWav(int rate) {
  return buildDir() + QStringLiteral("/tests/fixtures/zeph-speech-%1.wav").arg(rate);
}

QByteArray zephSpeechPcm() {
  QFile file(zephSpeechWav());
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // Skipping the header leaves samples only; a file that cannot be opened gives an empty array,
  // not a failure.
  return file.readAll().mid(44);  // the fixture has the canonical 44-byte header
}

QString zephWorkerProgram() {
  return buildDir() + QStringLiteral("/libexec/orvane-asr-worker");
}

QString zephChain(int count) {
  static const QStringList words{QStringLiteral("HELLO"), QStringLiteral("WORLD"),
                                 QStringLiteral("THIS"),  QStringLiteral("IS"),
                                 QStringLiteral("A"),     QStringLiteral("TEST")};
  QStringList chain;
  // The index wraps after six words: a count of 7 ends in "TEST HELLO".
  for (int i = 0; i < count; ++i)
    chain.append(words[i % words.size()]);
  return chain.join(QLatin1Char(' '));
}

bool isZephChainPrefix(const QString& text) {
  const qsizetype count = text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
  // Extra spaces vanish in the count but not in the comparison, so "HELLO  WORLD" is refused.
  return count > 0 && text == zephChain(static_cast<int>(count));
}

}  // namespace orvane::test
