#pragma once

#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <optional>

#include "core/src/orchestration/scene_detector.h"
#include "core/src/orchestration/scene_selection.h"
#include "core/src/ports/foreground_context.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/localized_message.h"

namespace orvane {

class SettingsStore;
class SceneOverrideStore;

// Reads the chosen scene and the user's prompt overrides once, at construction, and follows
// the foreground port to infer a scene for the automatic choice. Every selection change is
// announced on `changed` until dispose().
class DefaultSceneDetector final : public SceneDetector {
  Q_OBJECT

 public:
  DefaultSceneDetector(const SettingsStore& settings, HostPlatform platform,
                       ForegroundContext& foreground, const SceneOverrideStore& overrides,
                       QObject* parent = nullptr);

  Shared<SceneSelection> selection() const override;
  QCoro::Task<void> start() override;
  QCoro::Task<void> refreshForeground() override;
  QCoro::Task<void> dispose() override;

  LumethScene activeScene() const;
  LumethScene resolvedVoiceInputScene() const;
  bool isAutoVoiceInputStyle() const;
  QString voiceInputStyleDisplayName(const LocalizedLookup& lookup) const;

 private:
  void adopt(const std::optional<ForegroundApp>& app);

  HostPlatform platform_;
  QPointer<ForegroundContext> foreground_;
  QMap<QString, QString> overrides_;
  std::optional<QString> chosenSceneId_;
  ForegroundAppContext context_;
  LumethScene inferredScene_;
  QMetaObject::Connection subscription_;
  bool closed_ = false;
};

}  // namespace orvane
