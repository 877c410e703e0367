#include "core/src/orchestration/file_recording_retention.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>
#include <optional>

#include "core/src/audio/audio_duration_policy.h"
#include "core/src/audio/audio_file_duration.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/audio_recording_retention.h"
#include "core/src/audio/plausible_recording_length.h"
#include "core/src/audio/recording_header_repair.h"
#include "core/src/history/managed_audio.h"
#include "core/src/history/recording_places.h"
#include "core/src/util/atomic_write_leftovers.h"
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

// The plain files of the recordings folder; none (and a line that `what` could not list it)
// when the folder is missing or cannot be listed.
std::optional<QList<Listed>> listRecordings(const QString& folder, const QString& what) {
  if (!QFileInfo(folder).isDir())
    return std::nullopt;
  QString error;
  std::optional<QList<Listed>> files = listPlainFiles(folder, error);
  if (!files)
    kLog.fine(what + QStringLiteral(" could not list ") + folder + QStringLiteral(": ") + error);
  return files;
}

// Why the sweep keeps a file that the age and kind rules let it delete; none when it may go.
// The recovery before it makes a record of a meeting and leaves alone what no recording of
// this program can have left: neither is the sweep's to delete, whatever its age.
enum class KeptFile { no, holdsAMeeting, notOurRecording };

KeptFile whyKept(const QString& path, Instant modified) {
  const std::optional<RecordingLengthEvidence> evidence =
      readRecordingLengthEvidence(path, modified);
  if (!evidence)
    return KeptFile::no;
  const std::optional<Duration> length = plausibleRecordingLength(*evidence);
  if (!length)
    return KeptFile::notOurRecording;
  if (evidence->mode == RecordingMode::multiSpeaker &&
      AudioDurationPolicy::isLongEnough(*length, RecordingMode::multiSpeaker))
    return KeptFile::holdsAMeeting;
  return KeptFile::no;
}

RecordingSweepReport sweepRecordingsFolder(const QString& folder, Instant startedAt, Instant now,
                                           const QSet<QString>& referencedPaths) {
  const std::optional<QList<Listed>> files =
      listRecordings(folder, QStringLiteral("recording sweep"));
  if (!files)
    return {};
  // Compared by canonical path, so an equivalent spelling of a referenced path still counts, and
  // by place in the folder, so a record of a copied home still holds its recording.
  const QStringList referenced = recordingPlaces(folder, referencedPaths);
  std::vector<AudioRecordingCandidate> candidates;
  QHash<QString, QString> originalOf;
  for (const Listed& file : *files) {
    const QString canonical = canonicalizePath(file.path);
    originalOf.insert(canonical, file.path);
    candidates.push_back(AudioRecordingCandidate{canonical, file.modified});
  }
  RecordingSweepReport report;
  report.inspected = int(files->size());
  int notOurs = 0;
  for (const AudioRecordingCandidate& selected :
       AudioRecordingRetention::selectPurgeable(candidates, startedAt, now, referenced)) {
    const QString path = originalOf.value(selected.path, selected.path);
    switch (whyKept(path, selected.modified)) {
      case KeptFile::holdsAMeeting:
        kLog.fine(QStringLiteral("recording sweep kept ") + path +
                  QStringLiteral(": it holds a meeting that no record has"));
        continue;
      case KeptFile::notOurRecording:
        ++notOurs;
        kLog.fine(QStringLiteral("recording sweep kept ") + path +
                  QStringLiteral(": it holds more than a recording of its name can last, so the "
                                 "recovery made no record of it; left where it is"));
        continue;
      case KeptFile::no:
        break;
    }
    QString failure;
    if (removeFile(path, failure)) {
      report.deleted << path;
    } else {
      report.failed << path;
      kLog.fine(QStringLiteral("recording sweep skipped ") + path + QStringLiteral(": ") + failure);
    }
  }
  logSummary(QStringLiteral("Lumeth RecordingSweep"), report);
  if (notOurs > 0)
    kLog.info(QStringLiteral("Lumeth RecordingSweep kept=") + QString::number(notOurs) +
              QStringLiteral(" in ") + folder +
              QStringLiteral(", longer than a recording of theirs could last: not deleted"));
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

QList<UnreferencedRecording> unreferencedRecordingsIn(const QString& folder, Instant startedAt,
                                                      const QSet<QString>& referencedPaths,
                                                      const QSet<QString>& releasedPaths) {
  const std::optional<QList<Listed>> files =
      listRecordings(folder, QStringLiteral("recording recovery"));
  if (!files)
    return {};
  const QStringList referenced = recordingPlaces(folder, referencedPaths);
  const QStringList released = recordingPlaces(folder, releasedPaths);
  QList<UnreferencedRecording> found;
  int repaired = 0;
  int tooLong = 0;
  for (const Listed& file : *files) {
    const std::optional<AudioRecordingFileName> name = AudioRecordingFiles::parse(file.path);
    // A file this run writes is not left over; what a record holds or the person let go is
    // never taken.
    if (!name || !(file.modified < startedAt))
      continue;
    const QString canonical = canonicalizePath(file.path);
    if (referenced.contains(canonical) || released.contains(canonical))
      continue;
    const std::optional<RecordingLengthEvidence> evidence =
        readRecordingLengthEvidence(file.path, file.modified);
    if (!evidence)
      continue;
    // A file no recording of this program can have left is left alone.
    const std::optional<Duration> plausible = plausibleRecordingLength(*evidence);
    if (!plausible) {
      ++tooLong;
      continue;
    }
    // A crash cut it off: its header declares less than it holds.
    if (evidence->held > evidence->declared) {
      const RecordingHeaderRepair repair = repairRecordingHeader(file.path, *plausible);
      if (repair == RecordingHeaderRepair::repaired)
        ++repaired;
      // It grew since it was read: no longer what was judged.
      if (repair == RecordingHeaderRepair::tooLong) {
        ++tooLong;
        continue;
      }
    }
    const std::optional<double> seconds = audioFileDurationSeconds(file.path);
    if (!seconds || !std::isfinite(*seconds))
      continue;
    const Duration duration(std::llround(*seconds * 1'000'000.0));
    if (!AudioDurationPolicy::isLongEnough(duration, name->mode))
      continue;
    found << UnreferencedRecording{name->mode, file.path, duration, name->format, file.modified};
  }
  if (repaired > 0)
    kLog.info(QStringLiteral("Lumeth RecordingHeaderRepair repaired=") + QString::number(repaired));
  if (tooLong > 0)
    kLog.info(QStringLiteral("Lumeth RecordingRecovery left alone=") + QString::number(tooLong) +
              QStringLiteral(", longer than a recording of theirs could last"));
  return found;
}

void sweepInterruptedWritesIn(const QString& appData, int depth, const QString& recordings) {
  AtomicWriteLeftovers outcome = removeAtomicWriteLeftovers(appData, depth);
  // The recordings folder may lie elsewhere; its files are all directly inside it.
  const AtomicWriteLeftovers inRecordings = removeAtomicWriteLeftovers(recordings, 0);
  outcome.removed += inRecordings.removed;
  outcome.failed += inRecordings.failed;
  for (const QString& path : outcome.failed)
    kLog.fine(QStringLiteral("interrupted write sweep skipped ") + path);
  if (!outcome.removed.isEmpty() || !outcome.failed.isEmpty())
    kLog.info(QStringLiteral("Lumeth InterruptedWriteSweep deleted=") +
              QString::number(outcome.removed.size()) + QStringLiteral(", failed=") +
              QString::number(outcome.failed.size()));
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

QCoro::Task<void> FileRecordingRetention::sweepInterruptedWrites() {
  co_await QtConcurrent::run(sweepInterruptedWritesIn, paths_.appDataDir(), kInterruptedWriteDepth,
                             paths_.recordingsDir());
}

QCoro::Task<QList<UnreferencedRecording>> FileRecordingRetention::findUnreferencedRecordings(
    Instant startedAt, bool recordingActive, QSet<QString> referencedPaths,
    QSet<QString> releasedPaths) {
  // The file being written is unreferenced until its recording ends.
  if (recordingActive)
    co_return QList<UnreferencedRecording>();
  co_return co_await QtConcurrent::run(unreferencedRecordingsIn, paths_.recordingsDir(), startedAt,
                                       std::move(referencedPaths), std::move(releasedPaths));
}

}  // namespace orvane
