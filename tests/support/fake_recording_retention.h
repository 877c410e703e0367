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
  QCoro::Task<QList<UnreferencedMeetingRecording>> findUnreferencedMeetings(
      bool recordingActive, QSet<QString> referencedPaths) override {
    log_.add(QStringLiteral("retention.findUnreferencedMeetings"));
    if (recordingActive)
      co_return {};
    QList<UnreferencedMeetingRecording> found;
    for (const UnreferencedMeetingRecording& meeting : std::as_const(unreferencedMeetings))
      if (!referencedPaths.contains(meeting.recording.path))
        found << meeting;
    co_return found;
  }

  // What findUnreferencedMeetings finds, unless referenced.
  QList<UnreferencedMeetingRecording> unreferencedMeetings;
  std::optional<Instant> sweptSince;
  bool sweptWhileRecording = false;
  QSet<QString> sweptReferences;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
