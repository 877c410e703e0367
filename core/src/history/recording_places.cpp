#include "core/src/history/recording_places.h"

#include <QDir>
#include <QFileInfo>
#include <utility>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/audio_recording_retention.h"
#include "core/src/history/managed_audio.h"

namespace orvane {

bool hasRecordingFileName(const QString& path) {
  return AudioRecordingFiles::parse(path).has_value() ||
         AudioRecordingRetention::isCaptureRecording(path);
}

QString recordingPathInHome(const QString& recordingsDir, const QString& path) {
  // A path holding U+0000 names no file (the system would read it only up to there).
  if (recordingsDir.isEmpty() || path.isEmpty() || path.contains(QChar(u'\0')) ||
      !hasRecordingFileName(path))
    return path;
  // Written in this home: the folder as the record names it. No file-system call for those.
  if (isStrictlyInside(recordingsDir, path) ||
      isStrictlyInside(recordingsDir, canonicalizePath(path)))
    return path;
  const QString here = QDir(recordingsDir).filePath(QFileInfo(path).fileName());
  const QFileInfo file(here);
  return file.isFile() && !file.isSymLink() ? here : path;
}

int rebaseRecordingPaths(QList<HistoryRecord>& records, const QString& recordingsDir) {
  const QString folder = QFileInfo(recordingsDir).canonicalFilePath();
  if (folder.isEmpty())
    return 0;
  int changed = 0;
  // Read through a const view, so that the list stays shared with the file's own copy unless
  // a path changes.
  for (qsizetype i = 0; i < records.size(); ++i) {
    const QString& path = std::as_const(records)[i].audioFilePath;
    QString here = recordingPathInHome(folder, path);
    if (here != path) {
      records[i].audioFilePath = std::move(here);
      ++changed;
    }
  }
  return changed;
}

QStringList recordingPlaces(const QString& recordingsDir, const QSet<QString>& paths) {
  const QString folder = canonicalizePath(recordingsDir);
  QSet<QString> places;
  for (const QString& path : paths) {
    if (path.isEmpty())
      continue;
    places.insert(canonicalizePath(path));
    if (hasRecordingFileName(path))
      places.insert(QDir(folder).filePath(QFileInfo(path).fileName()));
  }
  return places.values();
}

}  // namespace orvane
