/*
 * Builds the on-device recogniser from the caller's setup and turns a failure into a null result.
 * The model locator, the worker spawner, the clock and the latency sink are gathered first and
 * then moved into the recogniser.
 */
#include "ui/runtime/recognizer_setup.h"

#include "core/src/util/logger.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "speech/src/worker/sherpa_library_location.h"

namespace orvane {

namespace {

// The folder name the model is looked for under, beside the program and in its resources.
const QString kModelFolderName = QStringLiteral("models");

}  // namespace

std::unique_ptr<NativeZephSpeechRecognizer> buildRecognizer(const RecognizerSetup& setup) {
  try {
    // These parts are made inside the try, so an exception while locating the library is handled
    // like one from the recogniser's constructor. The clock goes in as a pointer to the caller's
    // object.
    NativeZephSpeechRecognizer::Dependencies dependencies{
        ZephModelLocator(setup.environment, setup.executableDir, {kModelFolderName}),
        setup.workerProgram.isEmpty()
            ? NativeZephSpeechRecognizer::spawningWorkers(
                  resolveSherpaLibraryDir(setup.environment), setup.scheduler)
            : NativeZephSpeechRecognizer::spawningWorkers(
                  resolveSherpaLibraryDir(setup.environment), setup.scheduler, setup.workerProgram),
        &setup.clock, NativeZephSpeechRecognizer::latencySinkInto(setup.latency)};
    return std::make_unique<NativeZephSpeechRecognizer>(std::move(dependencies));
  } catch (const std::exception& error) {
    Logger(QStringLiteral("orvane.app.runtime"))
        .warning(QStringLiteral("local ASR unavailable: ") + QString::fromUtf8(error.what()));
  }
  // Reached only after a caught exception; callers must be ready for null.
  return nullptr;
}

}  // namespace orvane
