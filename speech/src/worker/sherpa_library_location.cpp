/*
 * Works out which speech library to use and whether a folder named by the user is acceptable. The
 * environment variable leads to the folder check, which applies one ownership test to the folder,
 * the C API file and the ONNX runtime in turn. In these checks an empty result means passed, and a
 * text is the first reason found for refusal. A refused folder is logged and treated as if none
 * had been named.
 */
#include "speech/src/worker/sherpa_library_location.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/src/util/logger.h"

namespace orvane {

namespace {

enum class PathKind { file, folder };

// Why `path` may not be trusted with code: it must be a regular file (or a folder) owned by the
// user or by root and writable by nobody else.
std::optional<QString> ownershipDistrust(const QString& path, PathKind kind) {
  struct stat info {};
  // stat follows symbolic links, so type, owner and mode are those of the target, not of the link.
  if (::stat(QFile::encodeName(path).constData(), &info) != 0)
    return QStringLiteral("%1 cannot be read").arg(path);
  if (kind == PathKind::file && !S_ISREG(info.st_mode))
    return QStringLiteral("%1 is not a regular file").arg(path);
  if (kind == PathKind::folder && !S_ISDIR(info.st_mode))
    return QStringLiteral("%1 is not a folder").arg(path);
  if (info.st_uid != ::geteuid() && info.st_uid != 0)
    return QStringLiteral("%1 belongs to another user").arg(path);
  // Mode 0755 passes, while 0775 is refused for its group write bit.
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return QStringLiteral("%1 is writable by group or others").arg(path);
  return std::nullopt;
}

}  // namespace

QString sherpaLibraryFileIn(const QString& folder) {
  return QDir(folder).filePath(QString::fromLatin1(kSherpaLibraryFileName));
}

QString bundledSherpaLibraryFile() {
  // The link /proc/self/exe leads to the running program's real file, so starting it through a
  // symbolic link elsewhere does not change the result: /opt/app/bin/tool gives a file in
  // /opt/app/lib.
  const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
  return QDir::cleanPath(QFileInfo(program).absolutePath() + QStringLiteral("/../lib/") +
                         QString::fromLatin1(kSherpaLibraryFileName));
}

std::optional<QString> sherpaLibraryDistrust(const QString& file) {
  return ownershipDistrust(file, PathKind::file);
}

std::optional<QString> sherpaLibraryFolderDistrust(const QString& folder) {
  if (auto distrust = ownershipDistrust(folder, PathKind::folder))
    return distrust;
  if (auto distrust = sherpaLibraryDistrust(sherpaLibraryFileIn(folder)))
    return distrust;
  const QString runtime = QDir(folder).filePath(QString::fromLatin1(kOnnxRuntimeFileName));
  // exists() is false for a dangling link, so links are asked about separately; the check then
  // refuses such a link as unreadable instead of taking the runtime as absent.
  if (QFileInfo::exists(runtime) || QFileInfo(runtime).isSymLink())
    return sherpaLibraryDistrust(runtime);
  return std::nullopt;
}

std::optional<QString> resolveSherpaLibraryDir(const QProcessEnvironment& environment) {
  const Logger logger(QStringLiteral("orvane.asr"));
  const QString folder = environment.value(QStringLiteral("LUMETH_SHERPA_LIB_DIR")).trimmed();
  std::optional<QString> chosen;
  if (!folder.isEmpty()) {
    if (auto distrust = sherpaLibraryFolderDistrust(folder)) {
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
