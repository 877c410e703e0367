#pragma once

#include <QString>

#include "core/src/orchestration/foreground_app_context.h"
#include "core/src/scenes/lumeth_scene.h"

namespace orvane {

// The user's chosen scene, the scene inferred from the application in front, and that
// application. The automatic scene defers to the inferred one.
struct SceneSelection {
  LumethScene activeScene;
  LumethScene inferredScene;
  ForegroundAppContext foreground;

  LumethScene resolvedVoiceInputScene() const;
  QString toString() const;

  bool operator==(const SceneSelection&) const = default;
};

}  // namespace orvane
