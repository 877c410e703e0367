/*
 * Deletes a recording only after its resolved path is found to lie below the recordings folder.
 * Both paths go through canonicalizePath before isStrictlyInside compares them as text, since an
 * unresolved ".." or link would make the comparison meaningless.
 */
#include "core/src/history/managed_audio.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <cstring>

#include "core/src/util/logger.h"

namespace orvane {

QString canonicalizePath(const QString& path) {
  const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  QString existing = absolute;
  QStringList pending;  // components below `existing`, innermost last
  // Walks up until a part exists. For /a/new/x.wav where only /a exists and links to /r, pending
  // holds new and x.wav, then /r goes in front: /r/new/x.wav.
  while (true) {
    const QString resolved = QFileInfo(existing).canonicalFilePath();
    if (!resolved.isEmpty()) {
      pending.prepend(resolved);
      return QDir::cleanPath(pending.join(u'/'));
    }
    const qsizetype slash = existing.lastIndexOf(u'/');
    if (slash <= 0)
      return absolute;  // reached the root without resolving anything
    pending.prepend(existing.mid(slash + 1));
    existing = existing.left(slash);
  }
}

bool isStrictlyInside(const QString& folder, const QString& path) {
  // Without the slash, /rec would also match /records/a.wav.
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  return path.size() > prefix.size() && path.startsWith(prefix);
}

HistoryAudioDeletionResult deleteManagedAudio(const QString& recordingsDir, const QString& path) {
  if (path.isEmpty())
    return HistoryAudioDeletionResult::missing;
  const QString folder = canonicalizePath(recordingsDir);
  const QString target = canonicalizePath(path);
  if (!isStrictlyInside(folder, target))
    return HistoryAudioDeletionResult::skippedUnmanaged;

  struct stat entry {};
  const QByteArray native = QFile::encodeName(target);
  if (::lstat(native.constData(), &entry) != 0)
    return HistoryAudioDeletionResult::missing;
  if (S_ISDIR(entry.st_mode))
    return HistoryAudioDeletionResult::skippedUnmanaged;
  if (::unlink(native.constData()) != 0) {
    // Kept at once, since the calls made for the log entry may overwrite errno.
    const int error = errno;
    // The file may vanish between lstat and unlink; that counts as missing, not as a failure.
    if (error == ENOENT)
      return HistoryAudioDeletionResult::missing;
    Logger(QStringLiteral("orvane.history"))
        .warning(QStringLiteral("managed audio delete failed for ") + target +
                 QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
    return HistoryAudioDeletionResult::failed;
  }
  return HistoryAudioDeletionResult::deleted;
}

}  // namespace orvane
