/*
 * Builds the file paths used for capture: the WAV name that stands in for a requested recording
 * path, and a time-stamped scratch name for system audio. Both only compute strings and do not
 * touch the disk.
 */
#include "bridge/src/audio/capture_paths.h"

#include <QDir>

namespace orvane {

QString wavFallbackPath(const QString& path) {
  if (path.endsWith(QStringLiteral(".wav"), Qt::CaseInsensitive))
    return path;
  if (path.endsWith(QStringLiteral(".flac"), Qt::CaseInsensitive))
    return path.first(path.size() - 5) + QStringLiteral(".wav");
  return path + QStringLiteral(".wav");
}

QString systemAudioScratchPath(const QString& folder, Instant now) {
  // Microseconds are cut to whole milliseconds, so two calls within one millisecond give the same
  // path.
  return QDir(folder).filePath(QStringLiteral("orvane-system-audio-") +
                               QString::number(microsSinceEpoch(now) / 1000) +
                               QStringLiteral(".wav"));
}

}  // namespace orvane
