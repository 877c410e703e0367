#pragma once

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/util/instant.h"

namespace orvane {

// A readable recording that no record refers to, left by an earlier run that ended before its
// record was written: a meeting killed while it recorded or right after its stop, a dictation
// killed while it recorded or was being recognised. `modified` is when the file was last
// written, about when the recording ended.
struct UnreferencedRecording {
  RecordingMode mode = RecordingMode::singleSpeaker;
  QString path;
  Duration duration{0};
  std::optional<AudioFileFormat> format;
  Instant modified;

  bool operator==(const UnreferencedRecording&) const = default;
};

// Deletes recordings nothing refers to any more, and the leftovers of derived temporary
// folders and of interrupted file writes; finds recordings that never got their record.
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
  // The dictation and meeting recordings in the recordings folder that an earlier run left
  // (written before `startedAt`), that none of `referencedPaths` names and that the person did
  // not let go (`releasedPaths`), whose length can be read (a header a crash left behind is
  // brought up to the file's samples first) and reaches the minimum of their kind; none while a
  // capture is open.
  virtual QCoro::Task<QList<UnreferencedRecording>> findUnreferencedRecordings(
      Instant startedAt, bool recordingActive, QSet<QString> referencedPaths,
      QSet<QString> releasedPaths) = 0;
};

}  // namespace orvane
