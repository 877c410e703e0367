#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvane {

// The avatars kept on disk in one folder ("avatars" under the application data): for each
// user the PNG ("<stem>.png") and the entity tag it belongs to ("<stem>.etag"). The stem is
// the service's user id when it is a plain name, else its SHA-256 in hex, and no file outside
// the folder is ever written or deleted. Files are 0600 in a 0700 folder. Failures are logged
// and swallowed: the cache only saves downloads.
class AvatarCache {
 public:
  explicit AvatarCache(QString folder);

  const QString& folder() const { return folder_; }
  // The file name stem for a user id: the id itself when it matches ^[A-Za-z0-9_-]{1,128}$.
  static QString fileStem(const QString& userId);
  QString imagePath(const QString& userId) const;
  QString tagPath(const QString& userId) const;

  // The cached bytes when both files exist and the tag file, trimmed, equals `etag`.
  std::optional<QByteArray> read(const QString& userId, const QString& etag) const;
  // The image file, then the tag file, each replaced atomically.
  QCoro::Task<void> write(QString userId, QString etag, QByteArray bytes) const;
  // Deletes the tag file, then the image file; a failure of one does not stop the other.
  void remove(const QString& userId) const;

 private:
  // Throws when `path`'s real parent is not the real cache folder.
  void checkInsideFolder(const QString& path) const;

  QString folder_;
};

}  // namespace orvane
