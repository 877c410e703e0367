#pragma once

#include <QFile>
#include <QString>

namespace orvane {

// Writes a file that replaces `target` only once it is complete: the bytes go to a fresh
// temporary file beside the target (0600, created exclusively, so an existing file or link of
// that name is never written through), and commit() flushes it to the device, renames it
// over the target and flushes the folder, so that the new file survives a crash. A writer dropped
// without commit() removes its temporary file. Failures throw FileIoException.
class ReplacingFile {
 public:
  explicit ReplacingFile(QString target);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // The temporary file, open for reading and writing (seekable).
  QFile& device() { return file_; }
  void write(const char* data, qint64 size);
  void commit();

 private:
  [[noreturn]] void fail(const QString& operation);

  QString target_;
  QFile file_;
  bool committed_ = false;
};

}  // namespace orvane
