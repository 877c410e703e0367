#pragma once

#include <QString>

#include "core/src/util/orvane_exception.h"

namespace orvane {

// A failed file-system operation. The message names the operation and the path and ends
// with the system's error text; `errorNumber()` keeps the errno value (0 when the failure
// did not come from a system call).
class FileIoException : public OrvaneException {
 public:
  explicit FileIoException(QString message, int errorNumber = 0, QString path = {})
      : OrvaneException(std::move(message)), errorNumber_(errorNumber), path_(std::move(path)) {}

  // "<operation> <path>: <system error text>"
  static FileIoException fromErrno(const QString& operation, const QString& path, int errorNumber);

  int errorNumber() const noexcept { return errorNumber_; }
  // The file or folder the operation was on; empty when not known.
  const QString& path() const noexcept { return path_; }
  QString toString() const override { return QStringLiteral("FileIoException: ") + message(); }

 private:
  int errorNumber_;
  QString path_;
};

}  // namespace orvane
