#include "speech/src/worker/sherpa_library_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/util/logger.h"

namespace orvane {

QString sherpaLibraryFileIn(const QString& folder) {
  return QDir(folder).filePath(QString::fromLatin1(kSherpaLibraryFileName));
}

QString bundledSherpaLibraryFile() {
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/../lib/") +
                         QString::fromLatin1(kSherpaLibraryFileName));
}

std::optional<QString> sherpaLibraryDistrust(const QString& file) {
  struct stat info {};
  if (::stat(QFile::encodeName(file).constData(), &info) != 0)
    return QStringLiteral("%1 cannot be read").arg(file);
  if (!S_ISREG(info.st_mode))
    return QStringLiteral("%1 is not a regular file").arg(file);
  if (info.st_uid != ::geteuid() && info.st_uid != 0)
    return QStringLiteral("%1 belongs to another user").arg(file);
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return QStringLiteral("%1 is writable by group or others").arg(file);
  return std::nullopt;
}

std::optional<QString> resolveSherpaLibraryDir(const QProcessEnvironment& environment) {
  const Logger logger(QStringLiteral("orvane.asr"));
  const QString folder = environment.value(QStringLiteral("LUMETH_SHERPA_LIB_DIR")).trimmed();
  std::optional<QString> chosen;
  if (!folder.isEmpty()) {
    if (auto distrust = sherpaLibraryDistrust(sherpaLibraryFileIn(folder))) {
      logger.warning(QStringLiteral("LUMETH_SHERPA_LIB_DIR ignored: ") + *distrust);
    } else {
      chosen = folder;
    }
  }
  logger.fine(QStringLiteral("sherpa-onnx library dir: ") +
              chosen.value_or(QStringLiteral("<platform default>")));
  return chosen;
}

}  // namespace orvane
