/*
 * Keeps the chosen scene beside one inferred from the foreground application, and answers which of
 * them voice input uses. Each reading, asked for or announced by the port, ends in adopt(), which
 * replaces the context and the inferred scene and then signals. selection() is built from these
 * fields on each call.
 */
#include "core/src/orchestration/default_scene_detector.h"

#include "core/src/ports/settings_store.h"
#include "core/src/scenes/foreground_app_style_resolver.h"
#include "core/src/scenes/scene_catalog.h"
#include "core/src/scenes/scene_override_store.h"
#include "core/src/scenes/scene_overrides.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/logger.h"

namespace orvane {

// `writing` stands in as the inferred scene until the first reading; the lookup is dereferenced
// directly, so the catalog must keep that id.
DefaultSceneDetector::DefaultSceneDetector(const SettingsStore& settings, HostPlatform platform,
                                           ForegroundContext& foreground,
                                           const SceneOverrideStore& overrides, QObject* parent)
    : SceneDetector(parent),
      platform_(platform),
      foreground_(&foreground),
      overrides_(overrides.load()),
      chosenSceneId_(settings.getString(settings_registry::sceneActive.name)),
      inferredScene_(*SceneCatalog::find(QStringLiteral("writing"))) {}

LumethScene DefaultSceneDetector::activeScene() const {
  return SceneOverrides::applyingOverride(SceneCatalog::scene(chosenSceneId_), overrides_);
}

Shared<SceneSelection> DefaultSceneDetector::selection() const {
  return Shared<SceneSelection>::of({activeScene(), inferredScene_, context_});
}

LumethScene DefaultSceneDetector::resolvedVoiceInputScene() const {
  return selection()->resolvedVoiceInputScene();
}

bool DefaultSceneDetector::isAutoVoiceInputStyle() const {
  return activeScene().id == QLatin1String("auto");
}

QString DefaultSceneDetector::voiceInputStyleDisplayName(const LocalizedLookup& lookup) const {
  const QString name = resolvedVoiceInputScene().localizedName(lookup);
  if (!isAutoVoiceInputStyle())
    return name;
  return lookup(QStringLiteral("voiceInputAutoSceneLabel"),
                LocalizedArgs{{QStringLiteral("sceneName"), name}});
}

void DefaultSceneDetector::adopt(const std::optional<ForegroundApp>& app) {
  context_ = ForegroundAppContext::of(app);
  inferredScene_ = SceneOverrides::applyingOverride(
      ForegroundAppStyleResolver::sceneForApp(app, platform_), overrides_);
  // Nothing is compared with the previous selection, so the signal also follows a reading that
  // changed nothing.
  if (!closed_)
    emit changed();
}

QCoro::Task<void> DefaultSceneDetector::refreshForeground() {
  std::optional<ForegroundApp> app;
  // With the port destroyed or its read failing, `app` stays empty and adopt() replaces the
  // earlier application with none.
  if (foreground_) {
    try {
      app = co_await foreground_->current();
    } catch (const std::exception& error) {
      Logger("orvane.scenes")
          .fine("Foreground application unreadable", QString::fromUtf8(error.what()));
    }
  }
  adopt(app);
}

QCoro::Task<void> DefaultSceneDetector::start() {
  co_await refreshForeground();
  // Checked after the wait, during which dispose() or another start() may have run. A repeated
  // start() refreshes but does not connect twice, which would adopt each change twice.
  if (subscription_ || !foreground_ || closed_)
    co_return;
  subscription_ = connect(foreground_.data(), &ForegroundContext::changed, this,
                          [this](const std::optional<ForegroundApp>& app) { adopt(app); });
}

QCoro::Task<void> DefaultSceneDetector::dispose() {
  disconnect(subscription_);
  subscription_ = {};
  // An empty handle alone would let a later start() connect again; this flag prevents it.
  closed_ = true;
  co_return;
}

}  // namespace orvane
