#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QString>

namespace orvane::testing {

// While it lives, the file at `path` cannot be deleted (nor written), as a file of a damaged or
// locked-down disk: it is made immutable, which holds for root too (the tests run as root, for
// whom a read-only folder blocks nothing); without the right to do that, its folder is made
// read-only instead. Restored when it goes (or at restore()).
class UndeletableFile {
 public:
  explicit UndeletableFile(QString path) : path_(std::move(path)) {
    if (setImmutable(true)) {
      immutable_ = true;
      return;
    }
    folder_ = QFileInfo(path_).absolutePath();
    struct stat info {};
    if (::stat(QFile::encodeName(folder_).constData(), &info) == 0 &&
        ::chmod(QFile::encodeName(folder_).constData(), 0500) == 0) {
      folderMode_ = info.st_mode & 07777;
      readOnlyFolder_ = true;
    }
  }
  ~UndeletableFile() { restore(); }
  UndeletableFile(const UndeletableFile&) = delete;
  UndeletableFile& operator=(const UndeletableFile&) = delete;

  // Whether the file is held now.
  bool held() const { return immutable_ || readOnlyFolder_; }

  void restore() {
    if (immutable_)
      setImmutable(false);
    if (readOnlyFolder_)
      ::chmod(QFile::encodeName(folder_).constData(), folderMode_);
    immutable_ = readOnlyFolder_ = false;
  }

 private:
  bool setImmutable(bool on) const {
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
      return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  QString path_;
  QString folder_;
  mode_t folderMode_ = 0700;
  bool immutable_ = false;
  bool readOnlyFolder_ = false;
};

}  // namespace orvane::testing
