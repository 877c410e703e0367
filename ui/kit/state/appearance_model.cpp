/*
 * Keeps one colour scheme in step with the settings store. Choices made through select and changes
 * reported by the store both end in adopt, which updates the member and emits the signal.
 */
#include "ui/kit/state/appearance_model.h"

#include "core/src/ports/settings_store.h"

namespace orvane {

namespace {

const QString kAppearanceKey = QStringLiteral("lumeth.appearance");

}  // namespace

AppearanceModel::AppearanceModel(SettingsStore& settings, QObject* parent)
    : QObject(parent), settings_(settings), scheme_(LumethAppearance::current(settings)) {
  connect(&settings_, &SettingsStore::changed, this, [this](const QString& key) {
    if (key == kAppearanceKey)
      adopt(LumethAppearance::current(settings_));
  });
}

void AppearanceModel::select(LumethColorScheme scheme) {
  LumethAppearance::select(settings_, scheme);
  adopt(scheme);
}

void AppearanceModel::selfHeal() {
  if (LumethAppearance::selfHeal(settings_))
    adopt(LumethAppearance::current(settings_));
}

void AppearanceModel::adopt(LumethColorScheme scheme) {
  // An unchanged scheme stops here, so select's own write, if the store also reports it, gives one
  // signal, not two.
  if (scheme == scheme_)
    return;
  scheme_ = scheme;
  emit changed(scheme_);
}

}  // namespace orvane
