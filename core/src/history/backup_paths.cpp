/*
 * Makes backup names from a time stamp and from numbered suffixes, creating no file itself.
 */
#include "core/src/history/backup_paths.h"

#include <QDateTime>
#include <QFileInfo>

namespace orvane {

namespace {

// exists() follows links and is false for a dangling one, so the link itself is tested too.
bool isTaken(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

}  // namespace

QString backupStamp(Instant time) {
  return toDateTime(time).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

QString freeBackupPath(const QString& base, Instant now) {
  if (!isTaken(base))
    return base;
  for (int n = 1; n <= 99; ++n) {
    const QString candidate = base + u'-' + QString::number(n);
    if (!isTaken(candidate))
      return candidate;
  }
  return base + u'-' + QString::number(microsSinceEpoch(now));
}

}  // namespace orvane
