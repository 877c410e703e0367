/*
 * Takes retention calls without touching the disk. The sweeps are only logged, with the arguments
 * of the latest sweepRecordings() kept, while findUnreferencedRecordings() filters a list that the
 * test supplies.
 */
#pragma once

#include "core/src/orchestration/recording_retention.h"
#include "tests/support/call_log.h"

namespace orvane::test {

// Records the sweeps it was asked for.
class FakeRecordingRetention final : public RecordingRetention {
 public:
  explicit FakeRecordingRetention(CallLog& log) : log_(log) {}

  QCoro::Task<void> sweepRecordings(Instant startedAt, bool recordingActive,
                                    QSet<QString> referencedPaths) override {
    log_.add(QStringLiteral("retention.sweepRecordings"));
    // Overwritten by each sweep; while it is empty, no recordings sweep has been asked for.
    sweptSince = startedAt;
    sweptWhileRecording = recordingActive;
    sweptReferences = referencedPaths;
    co_return;
  }
  QCoro::Task<void> sweepDerivedTemporaryFolders() override {
    log_.add(QStringLiteral("retention.sweepDerivedTemporaryFolders"));
    co_return;
  }
  QCoro::Task<void> sweepInterruptedWrites() override {
    log_.add(QStringLiteral("retention.sweepInterruptedWrites"));
    co_return;
  }
  QCoro::Task<QList<UnreferencedRecording>> findUnreferencedRecordings(
      Instant startedAt, bool recordingActive, QSet<QString> referencedPaths,
      QSet<QString> releasedPaths) override {
    log_.add(QStringLiteral("retention.findUnreferencedRecordings"));
    // While a recording is active nothing is reported, whatever the list holds.
    if (recordingActive)
      co_return {};
    QList<UnreferencedRecording> found;
    // The time check is strict. With a start at 100, a recording modified at 99 is found if
    // neither set has its path, while one modified at 100 counts as belonging to this start. The
    // list itself is not changed, so asking again gives the same answer.
    for (const UnreferencedRecording& recording : std::as_const(unreferencedRecordings))
      if (recording.modified < startedAt && !referencedPaths.contains(recording.path) &&
          !releasedPaths.contains(recording.path))
        found << recording;
    co_return found;
  }

  // What findUnreferencedRecordings finds, unless referenced, released or of this start.
  QList<UnreferencedRecording> unreferencedRecordings;
  std::optional<Instant> sweptSince;
  bool sweptWhileRecording = false;
  QSet<QString> sweptReferences;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
