/*
 * Serves one request body out of three stretches laid end to end, choosing the stretch from the
 * device's position on each read. openForUpload has to run before reading, because it fixes the
 * boundaries that readData compares the position with. A single read stops at a boundary, so the
 * reader has to keep asking to get the rest.
 */
#include "core/src/api/upload_body_device.h"

#include <algorithm>
#include <cstring>

#include "core/src/util/file_io_exception.h"

namespace orvane {

UploadBodyDevice::UploadBodyDevice(QByteArray prefix, QString filePath, QByteArray suffix,
                                   std::optional<CancellationToken> cancellation, QObject* parent)
    : QIODevice(parent),
      prefix_(std::move(prefix)),
      file_(filePath),
      suffix_(std::move(suffix)),
      cancellation_(std::move(cancellation)) {}

void UploadBodyDevice::openForUpload() {
  if (!file_.open(QIODevice::ReadOnly))
    throw FileIoException(QStringLiteral("open ") + file_.fileName() + QStringLiteral(": ") +
                          file_.errorString());
  fileSize_ = file_.size();
  // A 100-byte prefix, a 5000-byte file and a 20-byte suffix give 5120, with the file covering
  // positions 100 to 5099.
  size_ = prefix_.size() + fileSize_ + suffix_.size();
  // Opened last, so a failure to open the file leaves this device closed.
  open(QIODevice::ReadOnly);
}

qint64 UploadBodyDevice::readData(char* data, qint64 maxSize) {
  if (cancellation_ && cancellation_->isCancelled()) {
    setErrorString(QStringLiteral("operation cancelled"));
    return -1;
  }
  const qint64 position = pos();
  if (position >= size_ || maxSize <= 0)
    return 0;
  const qint64 prefixSize = prefix_.size();
  const qint64 fileEnd = prefixSize + fileSize_;
  if (position < prefixSize) {
    const qint64 n = std::min(maxSize, prefixSize - position);
    std::memcpy(data, prefix_.constData() + position, size_t(n));
    return n;
  }
  if (position < fileEnd) {
    const qint64 offset = position - prefixSize;
    // The chunk cap also bounds how many file bytes are read between two cancellation checks.
    const qint64 wanted = std::min({maxSize, fileEnd - position, kChunkSize});
    // The device's position decides, so after a rewind the file is moved to match it.
    if (file_.pos() != offset && !file_.seek(offset)) {
      setErrorString(file_.errorString());
      return -1;
    }
    const qint64 n = file_.read(data, wanted);
    if (n <= 0) {
      // The file shrank or failed after its size was declared: the body cannot be completed.
      setErrorString(n < 0 ? file_.errorString()
                           : QStringLiteral("file ended before its declared length"));
      return -1;
    }
    return n;
  }
  const qint64 offset = position - fileEnd;
  const qint64 n = std::min(maxSize, qint64(suffix_.size()) - offset);
  std::memcpy(data, suffix_.constData() + offset, size_t(n));
  return n;
}

}  // namespace orvane
