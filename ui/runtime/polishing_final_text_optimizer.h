#pragma once

#include "core/src/orchestration/final_text_optimizer.h"

namespace orvane {

class TextOptimizationClient;

// The coordinator's final-text optimiser over the text-optimisation client that polishes a
// dictation's final text: the level, the scene in front and the protected terms go to that one
// client (the live-polish client keeps its own). The client must outlive the optimiser.
class PolishingFinalTextOptimizer final : public FinalTextOptimizer {
 public:
  explicit PolishingFinalTextOptimizer(TextOptimizationClient& client) : client_(client) {}

  void applyPolishLevel(VoiceInputPolishLevel level) override;
  void applyContext(Shared<SceneSelection> scenes, VoiceInputPolishLevel level,
                    QStringList protectedTerms) override;

 private:
  TextOptimizationClient& client_;
};

}  // namespace orvane
