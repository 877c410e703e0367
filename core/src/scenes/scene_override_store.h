#pragma once

#include <QMap>
#include <QString>

namespace orvane {

// The user's hand-edited per-scene prompts in "scenes.json" (scene id -> system prompt). The
// application only reads the file; every problem with it gives no overrides.
class SceneOverrideStore {
 public:
  static constexpr auto fileName = "scenes.json";

  static SceneOverrideStore inDirectory(QString directory);

  QMap<QString, QString> load() const;
  const QString& filePath() const { return filePath_; }

 private:
  explicit SceneOverrideStore(QString filePath) : filePath_(std::move(filePath)) {}

  QString filePath_;
};

}  // namespace orvane
