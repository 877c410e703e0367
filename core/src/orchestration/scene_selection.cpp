/*
 * Settles which of the chosen and inferred scenes applies by comparing the chosen id with "auto".
 */
#include "core/src/orchestration/scene_selection.h"

namespace orvane {

LumethScene SceneSelection::resolvedVoiceInputScene() const {
  return activeScene.id == QLatin1String("auto") ? inferredScene : activeScene;
}

QString SceneSelection::toString() const {
  return QStringLiteral("SceneSelection(%1, inferred: %2)").arg(activeScene.id, inferredScene.id);
}

}  // namespace orvane
