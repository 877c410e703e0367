/*
 * Stores and finds avatar files by user id and entity tag. The tag file decides whether an image
 * counts: a read succeeds only when the stored tag equals the one asked for. Writes therefore put
 * the tag last and deletions take it first, and both use checkInsideFolder on their paths.
 */
#include "ui/kit/state/avatar_cache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/private_directories.h"

namespace orvane {

namespace {

Logger avatarLog() {
  return Logger(QStringLiteral("orvane.account.avatar"));
}

// A tag file holds a short entity tag; anything longer is not one of ours.
constexpr qint64 kMaxTagFileBytes = 4096;

std::optional<QByteArray> readWhole(const QString& path, qint64 limit = -1) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  // The size is checked before reading, so an oversized tag file is not loaded; the default of -1
  // skips the check for images.
  if (limit >= 0 && file.size() > limit)
    return std::nullopt;
  return file.readAll();
}

}  // namespace

AvatarCache::AvatarCache(QString folder) : folder_(std::move(folder)) {}

QString AvatarCache::fileStem(const QString& userId) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,128}$"));
  // An id such as user_42 is used as it is, while a/b fails the match because of the slash and
  // becomes 64 hex digits.
  if (plain.match(userId).hasMatch())
    return userId;
  return QString::fromLatin1(
      QCryptographicHash::hash(userId.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString AvatarCache::imagePath(const QString& userId) const {
  return QDir(folder_).filePath(fileStem(userId) + QStringLiteral(".png"));
}

QString AvatarCache::tagPath(const QString& userId) const {
  return QDir(folder_).filePath(fileStem(userId) + QStringLiteral(".etag"));
}

void AvatarCache::checkInsideFolder(const QString& path) const {
  const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  const QString folder = QFileInfo(folder_).canonicalFilePath();
  // canonicalFilePath resolves symbolic links and is empty for a path that does not exist; without
  // the isEmpty test, a missing folder and a missing parent would compare equal.
  if (folder.isEmpty() || parent != folder)
    throw FileIoException(QStringLiteral("not inside the avatar folder: ") + path);
}

std::optional<QByteArray> AvatarCache::read(const QString& userId, const QString& etag) const {
  const std::optional<QByteArray> tag = readWhole(tagPath(userId), kMaxTagFileBytes);
  if (!tag || QString::fromUtf8(*tag).trimmed() != etag)
    return std::nullopt;
  return readWhole(imagePath(userId));
}

// The path checks capture this, so the cache object must live until the task ends; AvatarModel
// awaits it on a local copy.
QCoro::Task<void> AvatarCache::write(QString userId, QString etag, QByteArray bytes) const {
  const QString image = imagePath(userId);
  const QString tag = tagPath(userId);
  try {
    createPrivateDirectories(folder_);
    auto writingImage = atomicWriteBytes(image, bytes, [this, image] { checkInsideFolder(image); });
    co_await writingImage;
    // If the task stops before this write, the old tag remains and a read for the new one misses.
    auto writingTag = atomicWriteBytes(tag, etag.toUtf8(), [this, tag] { checkInsideFolder(tag); });
    co_await writingTag;
  } catch (const std::exception& error) {
    avatarLog().fine(QStringLiteral("avatar cache write failed: ") +
                     QString::fromUtf8(error.what()));
  }
}

void AvatarCache::remove(const QString& userId) const {
  // Should the image resist deletion after its tag is gone, read finds no tag and returns nothing.
  for (const QString& path : {tagPath(userId), imagePath(userId)}) {
    try {
      if (!QFileInfo::exists(path))
        continue;
      checkInsideFolder(path);
      QFile file(path);
      if (!file.remove())
        throw FileIoException(QStringLiteral("delete ") + path + QStringLiteral(": ") +
                              file.errorString());
    } catch (const std::exception& error) {
      avatarLog().fine(QStringLiteral("avatar cache delete failed: ") +
                       QString::fromUtf8(error.what()));
    }
  }
}

}  // namespace orvane
