/*
 * Derives other forms of a scene from its fields: a message key, a display name, a copy with
 * another prompt, the smaller SceneContext, JSON, debug text and a hash. None of these methods
 * changes the scene itself.
 */
#include "core/src/scenes/lumeth_scene.h"

#include <QHash>

#include "core/src/util/json_qt.h"

namespace orvane {

std::optional<QString> LumethScene::localizedNameKey() const {
  // The ids must match those in SceneCatalog; a scene missing here is shown under its plain
  // `name`. Id and key can differ in wording, as in "messaging" and "uiChat".
  static const QHash<QString, QString> keys = {
      {QStringLiteral("auto"), QStringLiteral("uiAuto")},
      {QStringLiteral("writing"), QStringLiteral("uiWriting")},
      {QStringLiteral("messaging"), QStringLiteral("uiChat")},
      {QStringLiteral("code"), QStringLiteral("uiCode")},
      {QStringLiteral("terminal"), QStringLiteral("uiTerminalCommand")},
      {QStringLiteral("notes"), QStringLiteral("uiNotes")},
      {QStringLiteral("task"), QStringLiteral("uiTask")},
      {QStringLiteral("email"), QStringLiteral("uiEmail")},
      {QStringLiteral("prompt"), QStringLiteral("uiPrompt")},
  };
  const auto it = keys.constFind(id);
  if (it == keys.constEnd())
    return std::nullopt;
  return *it;
}

QString LumethScene::localizedName(const LocalizedLookup& lookup) const {
  const std::optional<QString> key = localizedNameKey();
  // Also covers an empty lookup, which could not be called.
  if (!key || !lookup)
    return name;
  return lookup(*key, {});
}

LumethScene LumethScene::copyWith(QString prompt) const {
  LumethScene copy = *this;
  copy.systemPrompt = std::move(prompt);
  return copy;
}

SceneContext LumethScene::asContext() const {
  return SceneContext{id, name, systemPrompt};
}

nlohmann::ordered_json LumethScene::toJson() const {
  // ordered_json writes members in the order they are added, where plain nlohmann::json would sort
  // them by key.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["id"] = id;
  json["name"] = name;
  json["icon"] = icon;
  json["summary"] = summary;
  json["systemPrompt"] = systemPrompt;
  return json;
}

QString LumethScene::toString() const {
  return QStringLiteral("LumethScene(") + id + u')';
}

// Covers every field that operator== compares, so equal scenes hash alike.
size_t qHash(const LumethScene& scene, size_t seed) {
  return qHashMulti(seed, scene.id, scene.name, scene.icon, scene.summary, scene.systemPrompt);
}

}  // namespace orvane
