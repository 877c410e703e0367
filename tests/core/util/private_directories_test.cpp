// Working folders in shared places: created private, and refused when someone else could
// reach into them.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"

namespace orvane {
namespace {

// Uses lstat, so a link is reported itself and not what it points to. The mask also keeps the
// set-id and sticky bits, and a missing path gives -1.
int modeOf(const QString& path) {
  struct stat info {};
  return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST(OwnPrivateDirectory, IsCreatedPrivateOrRefusedWhenOthersCouldReachIn) {
  QTemporaryDir root;
  const auto at = [&root](const char* name) { return root.filePath(QString::fromLatin1(name)); };
  const auto make = [](const QString& path, int mode) {
    ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);
    // mkdir's mode is cut down by the process's umask, which under 022 would turn 0770 into 0750;
    // chmod sets the exact bits.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
  };
  make(at("private"), 0700);
  make(at("shared"), 0755);
  make(at("group-writable"), 0770);
  // Points to a folder that is accepted under its own name, so a refusal can only come from the
  // link.
  QFile::link(at("private"), at("link"));
  QFile(at("file")).open(QIODevice::WriteOnly);
  // Made by another user beforehand (only root can give a folder away).
  const bool canChown = ::geteuid() == 0;
  if (canChown) {
    make(at("foreign"), 0700);
    // The mode stays 0700, so only a check of the owner can refuse this folder.
    ASSERT_EQ(::chown(QFile::encodeName(at("foreign")).constData(), 65534, 65534), 0);
  }

  const struct {
    const char* name;
    bool accepted;
  } cases[] = {
      {"new/and/nested", true}, {"private", true}, {"shared", false},  {"group-writable", false},
      {"link", false},          {"file", false},   {"foreign", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without root the folder was not made, and the call would simply create it and succeed.
    if (QLatin1String(c.name) == QLatin1String("foreign") && !canChown)
      continue;
    if (c.accepted) {
      EXPECT_NO_THROW(createOwnPrivateDirectory(at(c.name)));
      EXPECT_EQ(modeOf(at(c.name)), 0700);
    } else {
      EXPECT_THROW(createOwnPrivateDirectory(at(c.name)), FileIoException);
    }
  }
  EXPECT_EQ(modeOf(at("shared")), 0755);  // refused, not changed
}

}  // namespace
}  // namespace orvane
