#pragma once

#include "core/src/orchestration/recording_retention.h"
#include "core/src/orchestration/recording_sweep_report.h"
#include "core/src/ports/app_paths.h"
#include "core/src/util/clock.h"

namespace orvane {

// The start-up sweeps over the real folders. The recordings folder loses recordings that no
// record refers to (dictation and quick-capture files of an earlier run, meetings after a
// week, but never one that still holds a meeting, which the recovery makes a record of, nor one
// that holds more than a recording of its name can last, which the recovery leaves alone); the
// two upload temporary folders lose files older than an hour. Only plain files
// directly in those folders are looked at: symbolic links and folders are never followed or
// deleted. The folder work runs on a worker thread. Temporary files of interrupted atomic writes
// are removed from the application-data folder and the folders below it.
class FileRecordingRetention final : public RecordingRetention {
 public:
  static constexpr std::chrono::seconds kTempFileAge{3600};

  // How deep below the application-data folder interrupted writes are looked for.
  static constexpr int kInterruptedWriteDepth = 3;

  FileRecordingRetention(const Clock& clock, const AppPaths& paths)
      : clock_(clock), paths_(paths) {}

  QCoro::Task<void> sweepRecordings(Instant startedAt, bool recordingActive,
                                    QSet<QString> referencedPaths) override;
  QCoro::Task<void> sweepDerivedTemporaryFolders() override;
  QCoro::Task<void> sweepInterruptedWrites() override;
  QCoro::Task<QList<UnreferencedRecording>> findUnreferencedRecordings(
      Instant startedAt, bool recordingActive, QSet<QString> referencedPaths,
      QSet<QString> releasedPaths) override;

  // The sweeps with their reports.
  QCoro::Task<RecordingSweepReport> sweepUnreferencedRecordings(Instant startedAt,
                                                                bool recordingActive,
                                                                QSet<QString> referencedPaths);
  QCoro::Task<RecordingSweepReport> sweepDerivedTempDirectories();

 private:
  const Clock& clock_;
  const AppPaths& paths_;
};

}  // namespace orvane
