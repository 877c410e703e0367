/*
 * Passes polish settings straight to one text-optimisation client and keeps no copy.
 * applyPolishLevel() changes the level alone, while applyContext() sets scene, level and protected
 * terms together.
 */
#include "ui/runtime/polishing_final_text_optimizer.h"

#include "core/src/orchestration/scene_selection.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/text/text_optimization_client.h"

namespace orvane {

void PolishingFinalTextOptimizer::applyPolishLevel(VoiceInputPolishLevel level) {
  client_.applyPolishLevel(level);
}

// The scene is resolved once per call and the selection is not followed afterwards, so a newly
// selected scene reaches the client only when this is called again.
void PolishingFinalTextOptimizer::applyContext(Shared<SceneSelection> scenes,
                                               VoiceInputPolishLevel level,
                                               QStringList protectedTerms) {
  // Before the scene detector has a selection, a dictation polishes as plain writing.
  const LumethScene scene = scenes.isSet() ? scenes->resolvedVoiceInputScene()
                                           : SceneCatalog::scene(QStringLiteral("writing"));
  client_.applyScene(scene.asContext());
  client_.applyPolishLevel(level);
  client_.applyProtectedTerms(std::move(protectedTerms));
}

}  // namespace orvane
