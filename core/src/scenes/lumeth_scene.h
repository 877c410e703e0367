#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/scenes/scene_context.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// A kind of writing the user does in the application in front; it decides how dictated text is
// polished. `icon` names a system symbol image; `systemPrompt` is empty for the automatic scene.
struct LumethScene {
  QString id;
  QString name;
  QString icon;
  QString summary;
  QString systemPrompt;

  // The message key of the scene's name, for the built-in ids only.
  std::optional<QString> localizedNameKey() const;
  // The looked-up name for a built-in id, else `name`.
  QString localizedName(const LocalizedLookup& lookup) const;

  LumethScene copyWith(QString prompt) const;
  SceneContext asContext() const;
  // {"id", "name", "icon", "summary", "systemPrompt"}.
  nlohmann::ordered_json toJson() const;
  QString toString() const;

  bool operator==(const LumethScene&) const = default;
};

size_t qHash(const LumethScene& scene, size_t seed = 0);

}  // namespace orvane
