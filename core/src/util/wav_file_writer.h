#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/src/util/wav_format.h"

namespace orvane {

// Streams 16 kHz mono 16-bit PCM into a WAV file: a placeholder header first, the samples as
// they come, and the real sizes written into the header at close. Each write goes to the file
// at once (unbuffered), so what the writer counts is what the file holds; writes are small and
// run on the calling thread. Failures throw FileIoException.
//
// The file is readable at every moment: every kRecordingHeaderRefresh of audio the header's two
// size fields are brought up to what has been written, in place, so a recording cut off by a
// crash still declares its audio but for its last moments.
//
// After a failed write the file ends at the last whole frame of the writes before it: later
// writes throw without writing, and close() cuts off what the failed write left and writes a
// header that counts exactly those frames.
class WavFileWriter {
 public:
  // Creates the parent folders (0700) and the file (0600, truncating an existing one) and
  // writes a header with data length 0.
  static WavFileWriter create(const QString& path);

  WavFileWriter(WavFileWriter&&) noexcept = default;
  WavFileWriter& operator=(WavFileWriter&&) noexcept = default;
  ~WavFileWriter();

  // Appends PCM bytes; an empty chunk is ignored. Throws "WavFileWriter is closed" after close
  // and "WavFileWriter stopped after a failed write" after a failure.
  void write(const QByteArray& bytes);
  // Rewrites the header with the final data length, flushes and closes; later calls do nothing.
  void close();

  bool isClosed() const { return closed_; }
  bool hasFailed() const { return failed_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  const WavFormat& format() const { return format_; }

 private:
  explicit WavFileWriter(std::unique_ptr<QFile> file);
  // Writes the sizes of the whole frames written so far into the header, leaving the file's
  // position alone. Best effort: the samples are in the file whatever happens here, and close()
  // writes the sizes again.
  void refreshHeaderSizes();

  WavFormat format_ = kRecordingWavFormat;
  std::unique_ptr<QFile> file_;
  std::uint64_t bytesWritten_ = 0;
  std::uint64_t refreshedAt_ = 0;  // bytes written at the last refresh of the header
  bool closed_ = false;
  bool failed_ = false;
};

}  // namespace orvane
