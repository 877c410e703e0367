#pragma once

#include <QString>

namespace orvane::test {

// Paths of the on-device recognition fixtures (tests/support/zeph_fixtures.cmake). Tests that
// use them depend on the target zeph_test_fixtures and on the worker program.

// The build tree.
QString buildDir();
// The synthetic model folder: silence gives "", speech gives a prefix of the chain
// "HELLO WORLD THIS IS A TEST HELLO ...", one word per 40 ms of speech.
QString zephTestModelDir();
// The speech sample, 16 kHz mono 16-bit; speech ends at the end of the file.
QString zephSpeechWav();
// The same sample resampled to `rate` (8000, 22050 or 44100).
QString zephSpeechWav(int rate);
// The PCM bytes of the 16 kHz sample.
QByteArray zephSpeechPcm();
// build/libexec/orvane-asr-worker.
QString zephWorkerProgram();
// The words of the chain, repeated, for `count` words.
QString zephChain(int count);
// Whether `text` is a non-empty prefix of the chain.
bool isZephChainPrefix(const QString& text);

}  // namespace orvane::test
