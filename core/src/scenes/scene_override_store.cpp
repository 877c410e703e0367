/*
 * Reads the override file into a map from scene id to prompt. Each load() starts from the disk
 * again, so an edit is picked up at the next call.
 */
#include "core/src/scenes/scene_override_store.h"

#include <QDir>
#include <QFile>
#include <nlohmann/json.hpp>

#include "core/src/util/json_qt.h"
#include "core/src/util/logger.h"

namespace orvane {

SceneOverrideStore SceneOverrideStore::inDirectory(QString directory) {
  return SceneOverrideStore(QDir(directory).filePath(QLatin1String(fileName)));
}

QMap<QString, QString> SceneOverrideStore::load() const {
  QMap<QString, QString> overrides;
  // Having no file is the normal case, so it is not logged.
  if (!QFile::exists(filePath_))
    return overrides;
  const Logger logger(QStringLiteral("orvane.text"));
  QFile file(filePath_);
  if (!file.open(QIODevice::ReadOnly)) {
    logger.fine(QStringLiteral("scene override load failed: ") + file.errorString());
    return overrides;
  }
  const QByteArray bytes = file.readAll();
  nlohmann::json document;
  try {
    // parse() throws on malformed text and also on an empty file; both end as no overrides.
    document = nlohmann::json::parse(bytes.begin(), bytes.end());
  } catch (const nlohmann::json::exception& error) {
    logger.fine(QStringLiteral("scene override load failed: ") + QString::fromUtf8(error.what()));
    return overrides;
  }
  if (!document.is_object())
    return overrides;
  for (const auto& [key, value] : document.items()) {
    // Entries are judged one by one: {"code": "Be brief", "task": 3} still gives the prompt for
    // "code".
    if (value.is_string())
      overrides.insert(QString::fromStdString(key), value.get<QString>());
  }
  return overrides;
}

}  // namespace orvane
