#include "core/src/util/file_io_exception.h"

#include <system_error>

namespace orvane {

FileIoException FileIoException::fromErrno(const QString& operation, const QString& path,
                                           int errorNumber) {
  // std::system_category() formats through strerror_r, which is safe on worker threads.
  const QString text = QString::fromStdString(std::system_category().message(errorNumber));
  return FileIoException(operation + QLatin1Char(' ') + path + QStringLiteral(": ") + text,
                         errorNumber, path);
}

}  // namespace orvane
