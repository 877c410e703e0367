/*
 * Fills a FileIdentity from what the system reports for a descriptor or path.
 */
#include "core/src/history/file_identity.h"

#include <sys/stat.h>

#include <QFile>
#include <cerrno>

namespace orvane {

namespace {

FileIdentity fromStat(const struct stat& info) {
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
  return {FileIdentity::Kind::present, quint64(info.st_dev), quint64(info.st_ino),
          qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

FileIdentity FileIdentity::ofDescriptor(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0)
    return {};
  return fromStat(info);
}

FileIdentity FileIdentity::ofPath(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) == 0)
    return fromStat(info);
  // After a failure other than ENOENT the file may still exist, so the kind stays unknown.
  return errno == ENOENT ? absent() : FileIdentity{};
}

}  // namespace orvane
