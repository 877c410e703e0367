/*
 * Reads a file whole, telling an absent one from one that cannot be read.
 */
#include "core/src/history/file_snapshot.h"

#include <QFile>
#include <QFileInfo>

namespace orvane {

FileSnapshot readFileSnapshot(const QString& path) {
  QFile file(path);
  // A dangling link fails exists() but is still a link, so it ends in an open error.
  if (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink())
    return {};
  if (!file.open(QIODevice::ReadOnly))
    return {true, {}, path + QStringLiteral(": ") + file.errorString()};
  FileSnapshot snapshot{true, file.readAll(), {}};
  if (file.error() != QFileDevice::NoError)
    snapshot.error = path + QStringLiteral(": ") + file.errorString();
  return snapshot;
}

}  // namespace orvane
