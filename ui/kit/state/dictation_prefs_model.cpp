/*
 * Keeps a cached copy of two settings and signals when either changes. A choice made here and a
 * change reported by the store end in the same adopt methods, which compare with the cached value
 * first, so a value that arrives by both routes is signalled once.
 */
#include "ui/kit/state/dictation_prefs_model.h"

#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_keys.h"

namespace orvane {

DictationPrefsModel::DictationPrefsModel(SettingsStore& settings, QObject* parent)
    : QObject(parent),
      settings_(settings),
      processingMode_(currentProcessingMode(settings)),
      asrProvider_(currentAsrProvider(settings)) {
  // The connection ends with this object, so a closed page stops listening.
  connect(&settings_, &SettingsStore::changed, this, [this](const QString& key) {
    if (key == settings_keys::voiceInputProcessingMode.key())
      adoptProcessingMode(currentProcessingMode(settings_));
    else if (key == settings_keys::voiceInputAsrProvider.key())
      adoptAsrProvider(currentAsrProvider(settings_));
  });
}

void DictationPrefsModel::selectProcessingMode(VoiceInputProcessingMode mode) {
  // If the store reports the change during this write and the same mode reads back, the connection
  // above has already adopted it and the next line does nothing.
  settings_.setString(settings_keys::voiceInputProcessingMode.key(), toWireName(mode));
  adoptProcessingMode(mode);
}

bool DictationPrefsModel::selectAsrProvider(VoiceInputASRProvider provider) {
  // The check covers only choices made here; a value that changes in the store is adopted as
  // currentAsrProvider returns it.
  if (provider != VoiceInputASRProvider::localZEPHNative &&
      provider != VoiceInputASRProvider::server)
    return false;
  settings_.setString(settings_keys::voiceInputAsrProvider.key(), toWireName(provider));
  adoptAsrProvider(provider);
  return true;
}

void DictationPrefsModel::adoptProcessingMode(VoiceInputProcessingMode mode) {
  if (mode == processingMode_)
    return;
  processingMode_ = mode;
  emit processingModeChanged(mode);
}

void DictationPrefsModel::adoptAsrProvider(VoiceInputASRProvider provider) {
  if (provider == asrProvider_)
    return;
  asrProvider_ = provider;
  emit asrProviderChanged(provider);
}

}  // namespace orvane
