#pragma once

#include <QMap>
#include <QString>

#include "core/src/scenes/lumeth_scene.h"

namespace orvane {

struct SceneOverrides {
  // The scene with the user's prompt for its id (an empty prompt stays empty), else unchanged.
  static LumethScene applyingOverride(const LumethScene& scene,
                                      const QMap<QString, QString>& overrides);
};

}  // namespace orvane
