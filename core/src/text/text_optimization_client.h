#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include "core/src/scenes/scene_context.h"
#include "core/src/voice/speech_text_envelope.h"
#include "core/src/voice/voice_input_polish_level.h"

namespace orvane {

// Polishes recognised speech. The scene, level and protected terms apply to the coming calls:
// each call takes them when it is made, before it first waits, so changing them later never
// reaches a call already running. Failures are raised to the caller, never hidden.
class TextOptimizationClient {
 public:
  virtual ~TextOptimizationClient() = default;

  // A new envelope with the polished text as its optimized text, or the same envelope when
  // there is nothing to do.
  virtual QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) = 0;
  // Live polishing of a text: the polished text, or the text itself when that comes back empty.
  QCoro::Task<QString> optimizeCumulative(QString text);

  virtual void applyScene(SceneContext context);
  virtual void applyPolishLevel(VoiceInputPolishLevel level) = 0;
  virtual void applyProtectedTerms(QStringList terms) = 0;
};

}  // namespace orvane
