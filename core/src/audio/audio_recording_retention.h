#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/src/util/instant.h"

namespace orvane {

// A file in the recordings folder, as the start-up sweep found it.
struct AudioRecordingCandidate {
  QString path;
  Instant modified;

  bool operator==(const AudioRecordingCandidate&) const = default;
};

// Which files of the recordings folder the start-up sweep may delete: unreferenced dictation
// and quick-capture recordings left by an earlier run, and unreferenced meeting recordings
// older than a week. Files of any other name are never touched.
struct AudioRecordingRetention {
  static std::vector<AudioRecordingCandidate> selectPurgeable(
      const std::vector<AudioRecordingCandidate>& candidates, Instant appStartedAt, Instant now,
      const QStringList& referencedPaths);
  // "capture-" and a lower-case UUID, ".wav".
  static bool isCaptureRecording(const QString& path);
  // Modified more than 7 days before `now`.
  static bool isPurgeable(Instant modified, Instant now);
};

}  // namespace orvane
