/*
 * Binds the generic diagnostics store to dictation runs, with createdAt as the time member. The
 * constructor passes on the path with a fixed limit and label.
 */
#pragma once

#include <memory>

#include "core/src/diagnostics/diagnostics_store.h"
#include "core/src/diagnostics/voice_input_run_diagnostics.h"
#include "core/src/ports/app_paths.h"

namespace orvane {

// "voice-input-diagnostics.json" in the application-data folder: the 100 newest dictation runs.
class VoiceInputRunDiagnosticsStore
    : public DiagnosticsStore<VoiceInputRunDiagnostics, &VoiceInputRunDiagnostics::createdAt> {
 public:
  static constexpr int kLimit = 100;
  static constexpr auto kFileName = "voice-input-diagnostics.json";

  // Takes the full file path; kFileName is not appended here. The path is a by-value parameter, so
  // it can be moved into the base.
  VoiceInputRunDiagnosticsStore(QString path, const Clock& clock)
      : DiagnosticsStore(std::move(path), kLimit, QStringLiteral("voice-input diagnostics"),
                         clock) {}

  static std::unique_ptr<VoiceInputRunDiagnosticsStore> fromPaths(const AppPaths& paths,
                                                                  const Clock& clock);
};

}  // namespace orvane
