/*
 * Creates missing folders with access for their owner only, and can check that the last one is
 * private to this user. createPrivateDirectories gathers the missing ancestors and makes them from
 * the top down; createOwnPrivateDirectory runs it first, then inspects the result.
 */
#include "core/src/util/private_directories.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "core/src/util/file_io_exception.h"

namespace orvane {

namespace {

// stat follows links, so a link to a folder counts as one; a failed stat counts as no folder.
bool isDirectory(const QByteArray& path) {
  struct stat info {};
  return ::stat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

void createPrivateDirectories(const QString& path) {
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  if (isDirectory(QFile::encodeName(clean)))
    return;
  // Walk up to the deepest existing ancestor, then create downwards.
  QStringList missing;
  QString current = clean;
  while (!isDirectory(QFile::encodeName(current))) {
    // With only /a present, /a/b/c yields /a/b, then /a/b/c, so each parent is made before its
    // child.
    missing.prepend(current);
    const QString parent = QFileInfo(current).path();
    if (parent == current)
      break;
    current = parent;
  }
  for (const QString& folder : missing) {
    const QByteArray native = QFile::encodeName(folder);
    if (::mkdir(native.constData(), 0700) == 0)
      continue;
    // Saved first, because the stat inside isDirectory may overwrite errno.
    const int error = errno;
    // Another writer may have created it meanwhile; anything else in its place is an error.
    if (error == EEXIST && isDirectory(native))
      continue;
    throw FileIoException::fromErrno(QStringLiteral("create folder"), folder,
                                     error == EEXIST ? ENOTDIR : error);
  }
}

void createOwnPrivateDirectory(const QString& path) {
  createPrivateDirectories(path);
  const QString clean = QDir::cleanPath(QDir(path).absolutePath());
  struct stat info {};
  // lstat looks at a link itself, which then fails S_ISDIR.
  if (::lstat(QFile::encodeName(clean).constData(), &info) != 0)
    throw FileIoException::fromErrno(QStringLiteral("inspect folder"), clean, errno);
  // Mode 0750 masked with 077 leaves 050 and is refused; 0700 leaves 0.
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
    throw FileIoException(QStringLiteral("folder ") + clean +
                          QStringLiteral(" is not a private folder of this user"));
  }
}

}  // namespace orvane
