/*
 * Supplies a dictation's start context with a copy in another mode, the number that stands for its
 * recogniser, and a fallback context.
 */
#include "core/src/voice/voice_input_start_context.h"

#include "core/src/scenes/scene_catalog.h"

namespace orvane {

VoiceInputStartContext VoiceInputStartContext::withProcessingMode(
    VoiceInputProcessingMode mode) const {
  VoiceInputStartContext copy = *this;
  copy.processingMode = mode;
  return copy;
}

int VoiceInputStartContext::asrBackendCode() const {
  switch (recognition.provider) {
    case VoiceInputASRProvider::server:
      return 1;
    case VoiceInputASRProvider::localZEPHNative:
      return 3;
    case VoiceInputASRProvider::localZEPHPython:
      return 2;
  }
  // Reached only by a value outside the enumerators; the switch has no default, so a compiler can
  // warn when a new provider lacks a case.
  return 3;
}

VoiceInputStartContext VoiceInputStartContext::fallback() {
  VoiceInputStartContext context;
  // hotWords and protectedTerms stay empty in this context.
  context.scene = SceneCatalog::scene(QStringLiteral("writing"));
  context.polishLevel = VoiceInputPolishLevel::medium;
  context.processingMode = VoiceInputProcessingMode::standard;
  context.recognition.provider = VoiceInputASRProvider::localZEPHNative;
  return context;
}

}  // namespace orvane
