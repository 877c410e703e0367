#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

#include "core/src/util/wav_format.h"

namespace orvane {

// Streams 16 kHz mono 16-bit PCM into a WAV file: a placeholder header first, the samples as
// they come, and the real sizes written into the header at close. Writes are small and
// buffered, so they run on the calling thread. Failures throw FileIoException.
class WavFileWriter {
 public:
  // Creates the parent folders (0700) and the file (0600, truncating an existing one) and
  // writes a header with data length 0.
  static WavFileWriter create(const QString& path);

  WavFileWriter(WavFileWriter&&) noexcept = default;
  WavFileWriter& operator=(WavFileWriter&&) noexcept = default;
  ~WavFileWriter();

  // Appends PCM bytes; an empty chunk is ignored. Throws "WavFileWriter is closed" after close.
  void write(const QByteArray& bytes);
  // Rewrites the header with the final data length, flushes and closes; later calls do nothing.
  void close();

  bool isClosed() const { return closed_; }
  std::uint64_t bytesWritten() const { return bytesWritten_; }
  const WavFormat& format() const { return format_; }

 private:
  explicit WavFileWriter(std::unique_ptr<QFile> file);

  WavFormat format_ = kRecordingWavFormat;
  std::unique_ptr<QFile> file_;
  std::uint64_t bytesWritten_ = 0;
  bool closed_ = false;
};

}  // namespace orvane
