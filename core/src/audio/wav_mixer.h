#pragma once

#include <QByteArrayView>
#include <QCoroTask>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "core/src/audio/wav_mix_report.h"

namespace orvane {

// Joins a meeting's microphone and system-audio recordings into one 16-bit mono WAV file, as
// long as the longer of the two, scaled by one gain for the whole file so that nothing clips.
// Runs mixWavFilesSync on a worker thread; its failure reaches the caller.
QCoro::Task<WavMixReport> mixWavFiles(QString outputPath, QString micPath, QString systemPath);

// The mix on the calling thread. Both inputs must be 16-bit mono WAV at one sample rate
// (WavFormatException "sample rate mismatch: <mic> vs <system>", "expected 16-bit mono WAV,
// got ..."; nothing is written then). The inputs are streamed twice, once to measure and
// once to write, so memory stays small for recordings of any length; the output is written
// beside its target (0600) and renamed over it when complete. File-system failures are
// FileIoException.
WavMixReport mixWavFilesSync(const QString& outputPath, const QString& micPath,
                             const QString& systemPath);

// The same mix over samples in memory.
WavMixResult mixPcm16Mono(std::span<const int16_t> mic, std::span<const int16_t> system,
                          int64_t sampleRate);

// The samples of a 16-bit mono WAV file held in memory (WavFormatException otherwise).
std::vector<int16_t> readPcm16MonoWav(QByteArrayView bytes);

}  // namespace orvane
