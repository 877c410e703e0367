#pragma once

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <span>

#include "core/src/audio/byte_source.h"
#include "core/src/util/wav_parser.h"

namespace orvane {

// A 16-bit mono WAV recording read from disk in pieces. Only the header region is parsed
// (with parseWav), so opening costs the same for a three-hour file as for a short one; the
// samples are read on demand through bounds-checked reads.
class Pcm16WavFile {
 public:
  // Throws FileIoException when the file cannot be opened or read, WavFormatException when it
  // is not a WAV file.
  explicit Pcm16WavFile(const QString& path);

  const WavFormat& format() const { return format_; }
  // Throws WavFormatException "expected 16-bit mono WAV, got <bits>-bit <channels>ch" unless
  // the samples are 16-bit mono.
  void requireMono16() const;
  // Whole samples in the data chunk (an odd last byte is ignored).
  int64_t sampleCount() const { return dataBytes_ / 2; }
  // Fills `out` with the samples from `first` on; positions past the end read as silence.
  void read(int64_t first, std::span<int16_t> out) const;

 private:
  std::unique_ptr<QFile> file_;
  std::unique_ptr<FileByteSource> source_;
  WavFormat format_;
  int64_t dataOffset_ = 0;
  int64_t dataBytes_ = 0;
};

}  // namespace orvane
