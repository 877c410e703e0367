/*
 * Looks up the scene's id and returns a copy either way, so the scene passed in stays as it was.
 */
#include "core/src/scenes/scene_overrides.h"

namespace orvane {

LumethScene SceneOverrides::applyingOverride(const LumethScene& scene,
                                             const QMap<QString, QString>& overrides) {
  const auto it = overrides.constFind(scene.id);
  if (it == overrides.constEnd())
    return scene;
  return scene.copyWith(*it);
}

}  // namespace orvane
