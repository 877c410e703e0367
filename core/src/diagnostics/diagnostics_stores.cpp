/*
 * Creates the two diagnostics stores on files directly inside the application data directory. The
 * factories differ only in the class they build and the kFileName found in its scope; the caller
 * owns the returned store.
 */
#include <QDir>

#include "core/src/diagnostics/meeting_transcription_diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics_store.h"

namespace orvane {

std::unique_ptr<VoiceInputRunDiagnosticsStore> VoiceInputRunDiagnosticsStore::fromPaths(
    const AppPaths& paths, const Clock& clock) {
  return std::make_unique<VoiceInputRunDiagnosticsStore>(
      QDir(paths.appDataDir()).filePath(QLatin1String(kFileName)), clock);
}

std::unique_ptr<MeetingTranscriptionDiagnosticsStore>
MeetingTranscriptionDiagnosticsStore::fromPaths(const AppPaths& paths, const Clock& clock) {
  return std::make_unique<MeetingTranscriptionDiagnosticsStore>(
      QDir(paths.appDataDir()).filePath(QLatin1String(kFileName)), clock);
}

}  // namespace orvane
