/*
 * Resolves folder and file completely before comparing them, so links and ".." segments are judged
 * by where they lead.
 */
#include "core/src/content/recording_path_guard.h"

#include <QDir>
#include <QFileInfo>

namespace orvane {

std::optional<QString> canonicalRecordingPath(const QString& path, const QString& folder) {
  if (path.trimmed().isEmpty() || folder.trimmed().isEmpty())
    return std::nullopt;
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  const QFileInfo file(path);
  const QString canonicalPath = file.canonicalFilePath();
  if (canonicalFolder.isEmpty() || canonicalPath.isEmpty() || !QFileInfo(canonicalPath).isFile())
    return std::nullopt;
  // The closing separator matters: for "/a/rec" the prefix "/a/rec/" refuses "/a/rec-old/x.wav",
  // which the bare folder name would let through.
  const QString prefix =
      canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + QDir::separator();
  if (!canonicalPath.startsWith(prefix) || canonicalPath.size() <= prefix.size())
    return std::nullopt;
  return canonicalPath;
}

}  // namespace orvane
