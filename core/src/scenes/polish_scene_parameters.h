#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/src/scenes/scene_context.h"

namespace orvane {

// What a polish request says about the scene: a built-in scene's id, and the user's own
// instructions when they differ from the built-in prompt.
struct PolishSceneParameters {
  std::optional<QString> sceneId;
  std::optional<QString> customInstructions;

  QString toString() const;

  bool operator==(const PolishSceneParameters&) const = default;
};

size_t qHash(const PolishSceneParameters& parameters, size_t seed = 0);

PolishSceneParameters polishSceneParameters(const std::optional<SceneContext>& context);

}  // namespace orvane
