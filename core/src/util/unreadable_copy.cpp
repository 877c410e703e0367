/*
 * Picks an unused name beside the given file by probing the disk, numbering from 1 when the same
 * UTC second's stamp is already taken.
 */
#include "core/src/util/unreadable_copy.h"

#include <QDateTime>
#include <QFileInfo>

namespace orvane {

QString unreadableCopyPath(const QString& path) {
  const QString base =
      path + QStringLiteral(".unreadable-") +
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  QString candidate = base;
  for (int n = 1; QFileInfo::exists(candidate); ++n)
    candidate = base + QLatin1Char('-') + QString::number(n);
  return candidate;
}

}  // namespace orvane
