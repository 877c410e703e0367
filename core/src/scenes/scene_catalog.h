#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/scenes/lumeth_scene.h"

namespace orvane {

// The nine built-in scenes, in lookup order.
class SceneCatalog {
 public:
  static const QList<LumethScene>& all();
  // The scene with exactly this id; none or an unknown id gives the automatic scene.
  static LumethScene scene(const std::optional<QString>& id);
  // The built-in scene with exactly this id, if there is one.
  static std::optional<LumethScene> find(const QString& id);
};

}  // namespace orvane
