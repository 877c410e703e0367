/*
 * Binds the generic diagnostics store to meeting-transcription entries, with their timestamp as
 * the time member. The constructor passes on the path with a fixed limit and label.
 */
#pragma once

#include <memory>

#include "core/src/diagnostics/diagnostics_store.h"
#include "core/src/diagnostics/meeting_transcription_diagnostics.h"
#include "core/src/ports/app_paths.h"

namespace orvane {

// "meeting-transcription-diagnostics.json" in the application-data folder: the 50 newest
// meeting-transcription fallbacks.
class MeetingTranscriptionDiagnosticsStore
    : public DiagnosticsStore<MeetingTranscriptionDiagnostics,
                              &MeetingTranscriptionDiagnostics::timestamp> {
 public:
  static constexpr int kLimit = 50;
  static constexpr auto kFileName = "meeting-transcription-diagnostics.json";

  // Uses the path exactly as given; kFileName is not appended here, so the caller must pass the
  // full file path.
  MeetingTranscriptionDiagnosticsStore(QString path, const Clock& clock)
      : DiagnosticsStore(std::move(path), kLimit, QStringLiteral("meeting diagnostics"), clock) {}

  static std::unique_ptr<MeetingTranscriptionDiagnosticsStore> fromPaths(const AppPaths& paths,
                                                                         const Clock& clock);
};

}  // namespace orvane
