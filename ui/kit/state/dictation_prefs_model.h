#pragma once

#include <QObject>

#include "core/src/voice/voice_input_asr_provider.h"
#include "core/src/voice/voice_input_processing_mode.h"

namespace orvane {

class SettingsStore;

// The two dictation preferences the page offers: the display mode and the recognition engine.
// Each follows its own key in the settings store, whoever writes it; the dictation run reads
// the same keys when it starts, so a choice applies from the next recording.
class DictationPrefsModel : public QObject {
  Q_OBJECT

 public:
  explicit DictationPrefsModel(SettingsStore& settings, QObject* parent = nullptr);

  VoiceInputProcessingMode processingMode() const { return processingMode_; }
  VoiceInputASRProvider asrProvider() const { return asrProvider_; }

  // Stores the mode and takes it at once.
  void selectProcessingMode(VoiceInputProcessingMode mode);
  // Stores the cloud or the on-device engine and takes it; refuses any other provider (false,
  // nothing stored).
  bool selectAsrProvider(VoiceInputASRProvider provider);

 signals:
  void processingModeChanged(orvane::VoiceInputProcessingMode mode);
  void asrProviderChanged(orvane::VoiceInputASRProvider provider);

 private:
  void adoptProcessingMode(VoiceInputProcessingMode mode);
  void adoptAsrProvider(VoiceInputASRProvider provider);

  SettingsStore& settings_;
  VoiceInputProcessingMode processingMode_;
  VoiceInputASRProvider asrProvider_;
};

}  // namespace orvane
