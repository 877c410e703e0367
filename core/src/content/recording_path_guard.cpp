#include "core/src/content/recording_path_guard.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

bool isInsideRecordingsFolder(const QString& path, const QString& folder) {
  if (path.trimmed().isEmpty() || folder.trimmed().isEmpty())
    return false;
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QString canonicalPath = QFileInfo(path).canonicalFilePath();
  if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
    return false;
  const QString prefix =
      canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + QDir::separator();
  return canonicalPath.startsWith(prefix) && canonicalPath.size() > prefix.size();
}

}  // namespace orvane
