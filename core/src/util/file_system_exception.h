#pragma once

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A file-system operation failed; carries the path and the system's message.
class FileSystemException : public OrvaneException {
 public:
  FileSystemException(QString message, QString path, QString osMessage = {})
      : OrvaneException(std::move(message)),
        path_(std::move(path)),
        osMessage_(std::move(osMessage)) {}

  const QString& path() const { return path_; }
  // The system's own description of the failure (e.g. "No such file or directory").
  const QString& osMessage() const { return osMessage_; }
  QString toString() const override {
    QString text = QStringLiteral("FileSystemException: ") + message();
    if (!path_.isEmpty())
      text += QStringLiteral(", path = '%1'").arg(path_);
    if (!osMessage_.isEmpty())
      text += QStringLiteral(" (%1)").arg(osMessage_);
    return text;
  }

 private:
  QString path_;
  QString osMessage_;
};

}  // namespace orvane
