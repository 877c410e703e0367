#pragma once

#include <QString>

namespace orvane::bench {

// Writes `minutes` of a speech-like signal (a few harmonics under a syllable-rate envelope, a
// steady noise floor) as a 16-bit WAV file, block by block, so memory stays small.
void writeSpeechLikeWav(const QString& path, int minutes, int sampleRate, int channels);

struct ChildRun {
  int exitCode = -1;
  double seconds = 0;
  long peakResidentKb = 0;
};

// Runs a program to its end and measures its wall time and its own peak resident memory.
ChildRun runMeasured(const QString& program, const QStringList& arguments);

}  // namespace orvane::bench
