#pragma once

#include <QCoroTask>
#include <QSet>
#include <QString>

#include "core/src/util/instant.h"

namespace orvane {

// Deletes recordings nothing refers to any more, and the leftovers of derived temporary
// folders.
class RecordingRetention {
 public:
  virtual ~RecordingRetention() = default;

  // `startedAt`: when the coordinator started; `recordingActive`: a capture is open now;
  // `referencedPaths`: the audio paths history records refer to (never deleted).
  virtual QCoro::Task<void> sweepRecordings(Instant startedAt, bool recordingActive,
                                            QSet<QString> referencedPaths) = 0;
  virtual QCoro::Task<void> sweepDerivedTemporaryFolders() = 0;
};

}  // namespace orvane
