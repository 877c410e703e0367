#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace orvane {

class Clock;
class NativeZephSpeechRecognizer;
class Scheduler;
class VoiceInputLatencyDiagnostics;

// What the on-device recogniser is built from.
struct RecognizerSetup {
  QProcessEnvironment environment;
  // The folder of the running program; "models" beside it is one place the model may be.
  QString executableDir;
  Scheduler& scheduler;
  const Clock& clock;
  // Receives the timing of every on-device run, for the dictation's latency report.
  VoiceInputLatencyDiagnostics& latency;
  // The recognition worker program; empty: the one installed with the application.
  QString workerProgram;
};

// The on-device recogniser over the speech library of "LUMETH_SHERPA_LIB_DIR" (when it is
// trustworthy, else the bundled one) and the model folder the locator finds. Its worker starts
// on first use. Any failure is logged as a WARNING ("local ASR unavailable: ...") and gives
// none.
std::unique_ptr<NativeZephSpeechRecognizer> buildRecognizer(const RecognizerSetup& setup);

}  // namespace orvane
