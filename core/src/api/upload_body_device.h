#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <optional>

#include "core/src/util/cancellation_token.h"

namespace orvane {

// A request body of a byte prefix, a file's contents and a byte suffix, read from disk on
// demand in chunks of at most 1 MiB: the file is never held in memory. Its size is fixed when
// it is opened, so the content length can be declared before the transfer. Random access, so
// the network layer can rewind it to send it again. Reading fails once the token is cancelled
// or when the file no longer holds the bytes counted.
class UploadBodyDevice final : public QIODevice {
 public:
  static constexpr qint64 kChunkSize = 1024 * 1024;

  UploadBodyDevice(QByteArray prefix, QString filePath, QByteArray suffix,
                   std::optional<CancellationToken> cancellation, QObject* parent = nullptr);

  // Opens the file and fixes the size; throws FileIoException when the file cannot be opened.
  void openForUpload();

  bool isSequential() const override { return false; }
  qint64 size() const override { return size_; }

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray prefix_;
  QFile file_;
  QByteArray suffix_;
  std::optional<CancellationToken> cancellation_;
  qint64 fileSize_ = 0;
  qint64 size_ = 0;
};

}  // namespace orvane
