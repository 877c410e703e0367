#include "platform/src/app/orvane_paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/refused_folder_exception.h"

namespace orvane::platform {

namespace {

QString canonical(const QString& path) {
  const QString resolved = QFileInfo(path).canonicalFilePath();
  return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : resolved;
}

struct stat inspect(const QString& path) {
  struct stat status {};
  if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
    throw FileIoException::fromErrno(QStringLiteral("inspect folder"), path, errno);
  if (!S_ISDIR(status.st_mode))
    throw RefusedFolderException(QStringLiteral("not a real folder (a link or a file): ") + path,
                                 ENOTDIR, path, FolderRefusal::notAFolder);
  if (status.st_uid != ::geteuid())
    throw RefusedFolderException(QStringLiteral("folder owned by another user: ") + path, EPERM,
                                 path, FolderRefusal::ownedByAnotherUser);
  return status;
}

// The application's own folder: no link, owned by the user, not writable by group or others.
// Anything else could let another user plant or swap the files put there.
void requirePrivateFolder(const QString& path) {
  if ((inspect(path).st_mode & (S_IWGRP | S_IWOTH)) != 0)
    throw RefusedFolderException(QStringLiteral("folder writable by group or others: ") + path,
                                 EPERM, path, FolderRefusal::writableByOthers);
}

// The shared folder the private ones lie in ("~/.cache" when there is no runtime folder). Its
// group may write to it: umask 002 makes it 0775, and the group is then the user's own. What
// lets another user in is refused: a link, an owner other than the user, or others that may
// write to it without the sticky bit (they could rename the private folders and put their own in
// their place).
void requireOwnBase(const QString& path) {
  const mode_t mode = inspect(path).st_mode;
  if ((mode & S_IWOTH) != 0 && (mode & S_ISVTX) == 0)
    throw RefusedFolderException(QStringLiteral("folder writable by others: ") + path, EPERM, path,
                                 FolderRefusal::writableByOthers);
}

// Creates the folder when missing, then checks it.
void ensureFolder(const QString& path, void (*check)(const QString&)) {
  if (!QFileInfo(path).isSymLink() && !QFileInfo::exists(path))
    createPrivateDirectories(path);
  check(path);
}

}  // namespace

const OrvanePathLayout& OrvanePathLayout::shipping() {
  static const OrvanePathLayout layout{
      QStringLiteral("Lumeth"), QStringLiteral("Orvane/Recordings"),
      QStringLiteral("LumethCollection"), QStringLiteral("LumethMeetingUpload")};
  return layout;
}

const OrvanePathLayout& OrvanePathLayout::devHost() {
  static const OrvanePathLayout layout{
      QStringLiteral("OrvaneLab"), QStringLiteral("OrvaneLab/Recordings"),
      QStringLiteral("OrvaneLabCollectionUploads"), QStringLiteral("OrvaneLabMeetingUploads")};
  return layout;
}

const OrvanePathLayout& OrvanePathLayout::forHost(OrvaneHostKind kind) {
  return kind == OrvaneHostKind::devHost ? devHost() : shipping();
}

QStringList OrvanePathLayout::folderNames() const {
  return {appDataFolderName, recordingsFolderName, collectionFolderName, meetingUploadFolderName};
}

OrvaneFolderRoots OrvaneFolderRoots::standard() {
  QString base = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (base.isEmpty())
    base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return {QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), base};
}

QString OrvaneFolderRoots::appDataDir(const OrvanePathLayout& layout) const {
  return QDir(dataHome).filePath(layout.appDataFolderName);
}

OrvanePaths OrvanePaths::ensure(const OrvanePathLayout& layout, const OrvaneFolderRoots& roots) {
  if (roots.dataHome.isEmpty() || roots.privateBase.isEmpty())
    throw FileIoException(QStringLiteral("the user's data or temporary folder is unknown"), ENOENT);
  const QDir data(roots.dataHome);
  const QDir base(roots.privateBase);
  const QString appData = roots.appDataDir(layout);
  const QString recordings = data.filePath(layout.recordingsFolderName);
  const QString collection = base.filePath(layout.collectionFolderName);
  const QString meetingUpload = base.filePath(layout.meetingUploadFolderName);

  createPrivateDirectories(appData);
  createPrivateDirectories(recordings);
  ensureFolder(roots.privateBase, requireOwnBase);
  ensureFolder(collection, requirePrivateFolder);
  ensureFolder(meetingUpload, requirePrivateFolder);
  return {canonical(appData), canonical(recordings), canonical(collection),
          canonical(meetingUpload)};
}

engine::EncodableMap OrvanePaths::wire() const {
  return {{QStringLiteral("appDataDir"), appDataDir},
          {QStringLiteral("recordingsDir"), recordingsDir},
          {QStringLiteral("collectionTempDir"), collectionTempDir},
          {QStringLiteral("meetingUploadTempDir"), meetingUploadTempDir}};
}

}  // namespace orvane::platform
