#pragma once

#include <QStringList>

#include "core/src/scenes/lumeth_scene.h"
#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_polish_level.h"
#include "core/src/voice/voice_input_processing_mode.h"

namespace orvane {

// Which recogniser a dictation uses and the terms it should listen for.
struct SpeechRecognitionConfig {
  VoiceInputASRProvider provider = VoiceInputASRProvider::server;
  QStringList hotWords;
  bool operator==(const SpeechRecognitionConfig&) const = default;
};

// What one dictation runs with, fixed when it starts (the processing mode may still drop to
// `standard` when the cloud cannot stream).
struct VoiceInputStartContext {
  LumethScene scene;
  VoiceInputPolishLevel polishLevel = VoiceInputPolishLevel::medium;
  VoiceInputProcessingMode processingMode = VoiceInputProcessingMode::standard;
  SpeechRecognitionConfig recognition;
  QStringList protectedTerms;
  bool operator==(const VoiceInputStartContext&) const = default;

  VoiceInputStartContext withProcessingMode(VoiceInputProcessingMode mode) const;
  // The backend number the service's diagnostics know: 1 cloud, 3 on-device, 2 the retired
  // local service.
  int asrBackendCode() const;
  // The context used when a run holds none: the writing scene, medium, standard, on-device.
  static VoiceInputStartContext fallback();
};

}  // namespace orvane
