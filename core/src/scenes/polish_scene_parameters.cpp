/*
 * Reduces a scene context to what a polish request has to carry: an id when the catalog knows it,
 * and prompt text only when it adds something to that id.
 */
#include "core/src/scenes/polish_scene_parameters.h"

#include <QHashFunctions>

#include "core/src/scenes/scene_catalog.h"
#include "core/src/scenes/scene_prompt_limits.h"

namespace orvane {

QString PolishSceneParameters::toString() const {
  return QStringLiteral("PolishSceneParameters(sceneId: ") +
         sceneId.value_or(QStringLiteral("null")) + QStringLiteral(", customInstructions: ") +
         customInstructions.value_or(QStringLiteral("null")) + u')';
}

size_t qHash(const PolishSceneParameters& parameters, size_t seed) {
  // Presence is hashed apart from the value, because value_or() alone would make an absent id look
  // like an empty one.
  return qHashMulti(seed, parameters.sceneId.has_value(), parameters.sceneId.value_or(QString()),
                    parameters.customInstructions.has_value(),
                    parameters.customInstructions.value_or(QString()));
}

PolishSceneParameters polishSceneParameters(const std::optional<SceneContext>& context) {
  if (!context)
    return {};
  PolishSceneParameters parameters;
  const std::optional<LumethScene> builtIn = SceneCatalog::find(context->id);
  if (builtIn)
    parameters.sceneId = context->id;
  // A context for "code" with the catalog's own prompt sends just the id. With an edited prompt it
  // sends both, with a blank one just the id, and an unknown id sends its prompt alone.
  const bool ownPrompt = !builtIn || context->systemPrompt != builtIn->systemPrompt;
  if (ownPrompt && context->hasPrompt())
    parameters.customInstructions =
        ScenePromptLimits::clampedCustomInstructions(context->systemPrompt);
  return parameters;
}

}  // namespace orvane
