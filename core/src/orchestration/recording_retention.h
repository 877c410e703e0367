#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include "core/src/meeting/meeting_recording.h"
#include "core/src/util/instant.h"

namespace orvane {

// A readable meeting recording that no record refers to: a meeting whose record was never
// written (the program ended between the stop and the record). `modified` is when the file was
// last written, about when the meeting stopped.
struct UnreferencedMeetingRecording {
  MeetingRecording recording;
  Instant modified;

  bool operator==(const UnreferencedMeetingRecording&) const = default;
};

// Deletes recordings nothing refers to any more, and the leftovers of derived temporary
// folders and of interrupted file writes; finds meeting recordings that lost their record.
class RecordingRetention {
 public:
  virtual ~RecordingRetention() = default;

  // `startedAt`: when the coordinator started; `recordingActive`: a capture is open now;
  // `referencedPaths`: the audio paths history records refer to (never deleted).
  virtual QCoro::Task<void> sweepRecordings(Instant startedAt, bool recordingActive,
                                            QSet<QString> referencedPaths) = 0;
  virtual QCoro::Task<void> sweepDerivedTemporaryFolders() = 0;
  // Removes the temporary files that atomic writes of an earlier run left in the
  // application-data folder (and the folders below it) and the recordings folder.
  virtual QCoro::Task<void> sweepInterruptedWrites() = 0;
  // The meeting recordings in the recordings folder that none of `referencedPaths` names and
  // whose length can be read and reaches the meeting minimum; none while a capture is open.
  virtual QCoro::Task<QList<UnreferencedMeetingRecording>> findUnreferencedMeetings(
      bool recordingActive, QSet<QString> referencedPaths) = 0;
};

}  // namespace orvane
