#pragma once

#include <QStringList>

#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// The optimiser that polishes a dictation's final text, as the coordinator feeds it: the scene
// in front, the polish level and the terms polishing must keep.
class FinalTextOptimizer {
 public:
  virtual ~FinalTextOptimizer() = default;

  virtual void applyPolishLevel(VoiceInputPolishLevel level) = 0;
  // Sets the resolved voice-input scene of `scenes`, the level and the terms polishing must
  // keep (also for a rule-based fallback).
  virtual void applyContext(Shared<SceneSelection> scenes, VoiceInputPolishLevel level,
                            QStringList protectedTerms) = 0;
};

}  // namespace orvane
