#include "core/src/orchestration/file_recording_retention.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>

#include "core/src/audio/audio_recording_retention.h"
#include "core/src/history/managed_audio.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

struct Listed {
  QString path;
  Instant modified;
};

// The plain files directly in `folder`, links and folders left out; none when the folder
// cannot be listed or a time cannot be read (`error` says why).
std::optional<QList<Listed>> listPlainFiles(const QString& folder, QString& error) {
  QDir dir(folder);
  if (!dir.isReadable()) {
    error = QStringLiteral("folder is not readable");
    return std::nullopt;
  }
  QList<Listed> files;
  const QFileInfoList entries = dir.entryInfoList(
      QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks,
      QDir::Name);
  for (const QFileInfo& entry : entries) {
    // NoSymLinks already drops links; checked again since a link must never be touched.
    if (entry.isSymLink() || !entry.isFile())
      continue;
    const QDateTime modified = entry.fileTime(QFileDevice::FileModificationTime);
    if (!modified.isValid()) {
      error = QStringLiteral("no modification time for ") + entry.absoluteFilePath();
      return std::nullopt;
    }
    files.append(Listed{entry.absoluteFilePath(), instantFromDateTime(modified)});
  }
  return files;
}

bool removeFile(const QString& path, QString& error) {
  QFile file(path);
  if (file.remove())
    return true;
  error = file.errorString();
  return false;
}

void logSummary(const QString& tag, const RecordingSweepReport& report) {
  if (report.deleted.isEmpty() && report.failed.isEmpty())
    return;
  kLog.info(tag + QStringLiteral(" inspected=") + QString::number(report.inspected) +
            QStringLiteral(", deleted=") + QString::number(report.deleted.size()) +
            QStringLiteral(", failed=") + QString::number(report.failed.size()));
}

RecordingSweepReport sweepRecordingsFolder(const QString& folder, Instant startedAt, Instant now,
                                           const QSet<QString>& referencedPaths) {
  if (!QFileInfo(folder).isDir())
    return {};
  QString error;
  const std::optional<QList<Listed>> files = listPlainFiles(folder, error);
  if (!files) {
    kLog.fine(QStringLiteral("recording sweep could not list ") + folder + QStringLiteral(": ") +
              error);
    return {};
  }
  // Compared by canonical path, so an equivalent spelling of a referenced path still counts.
  QStringList referenced;
  for (const QString& path : referencedPaths)
    if (!path.isEmpty())
      referenced << canonicalizePath(path);
  std::vector<AudioRecordingCandidate> candidates;
  QHash<QString, QString> originalOf;
  for (const Listed& file : *files) {
    const QString canonical = canonicalizePath(file.path);
    originalOf.insert(canonical, file.path);
    candidates.push_back(AudioRecordingCandidate{canonical, file.modified});
  }
  RecordingSweepReport report;
  report.inspected = int(files->size());
  for (const AudioRecordingCandidate& selected :
       AudioRecordingRetention::selectPurgeable(candidates, startedAt, now, referenced)) {
    const QString path = originalOf.value(selected.path, selected.path);
    QString failure;
    if (removeFile(path, failure)) {
      report.deleted << path;
    } else {
      report.failed << path;
      kLog.fine(QStringLiteral("recording sweep skipped ") + path + QStringLiteral(": ") + failure);
    }
  }
  logSummary(QStringLiteral("Lumeth RecordingSweep"), report);
  return report;
}

RecordingSweepReport sweepTempFolders(const QStringList& folders, Instant now) {
  RecordingSweepReport report;
  for (const QString& folder : folders) {
    if (!QFileInfo(folder).isDir())
      continue;
    QString error;
    const std::optional<QList<Listed>> files = listPlainFiles(folder, error);
    if (!files) {
      kLog.fine(QStringLiteral("temp sweep could not list ") + folder + QStringLiteral(": ") +
                error);
      continue;
    }
    for (const Listed& file : *files) {
      ++report.inspected;
      if (now - file.modified < FileRecordingRetention::kTempFileAge)
        continue;
      QString failure;
      if (removeFile(file.path, failure)) {
        report.deleted << file.path;
      } else {
        report.failed << file.path;
        kLog.fine(QStringLiteral("temp sweep skipped ") + file.path + QStringLiteral(": ") +
                  failure);
      }
    }
  }
  logSummary(QStringLiteral("Lumeth TempSweep"), report);
  return report;
}

}  // namespace

QCoro::Task<RecordingSweepReport> FileRecordingRetention::sweepUnreferencedRecordings(
    Instant startedAt, bool recordingActive, QSet<QString> referencedPaths) {
  // The file being written must never be taken.
  if (recordingActive)
    co_return RecordingSweepReport();
  const QString folder = paths_.recordingsDir();
  const Instant now = clock_.now();
  co_return co_await QtConcurrent::run(sweepRecordingsFolder, folder, startedAt, now,
                                       std::move(referencedPaths));
}

QCoro::Task<RecordingSweepReport> FileRecordingRetention::sweepDerivedTempDirectories() {
  QStringList folders{paths_.collectionTempDir()};
  if (paths_.meetingUploadTempDir() != folders.front())
    folders << paths_.meetingUploadTempDir();
  const Instant now = clock_.now();
  co_return co_await QtConcurrent::run(sweepTempFolders, folders, now);
}

QCoro::Task<void> FileRecordingRetention::sweepRecordings(Instant startedAt, bool recordingActive,
                                                          QSet<QString> referencedPaths) {
  co_await sweepUnreferencedRecordings(startedAt, recordingActive, std::move(referencedPaths));
}

QCoro::Task<void> FileRecordingRetention::sweepDerivedTemporaryFolders() {
  co_await sweepDerivedTempDirectories();
}

}  // namespace orvane
