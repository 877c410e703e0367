#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/ports/foreground_app.h"
#include "core/src/ports/port_enums.h"
#include "core/src/scenes/foreground_scene_group.h"
#include "core/src/scenes/lumeth_scene.h"

namespace orvane {

// Maps the application in front to a built-in scene by fixed tables of identifiers, with
// "writing" as the default. On Linux the identifier is a desktop-file id, a WM_CLASS or an
// executable name (possibly a full path): reverse-domain ids are matched like bundle
// identifiers, plain names like executable names without their ".exe".
class ForegroundAppStyleResolver {
 public:
  static LumethScene sceneForApp(const std::optional<ForegroundApp>& app, HostPlatform platform);
  static QString sceneIdForApp(const std::optional<QString>& identifier, HostPlatform platform);

  static QString sceneIdForBundleIdentifier(const std::optional<QString>& identifier);
  static QString sceneIdForExecutableName(const std::optional<QString>& name);
  static QString sceneIdForLinuxApplication(const std::optional<QString>& identifier);

  static const QList<ForegroundSceneGroup>& bundleIdentifierGroups();
  static const QList<ForegroundSceneGroup>& executableNameGroups();
};

}  // namespace orvane
