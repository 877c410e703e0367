#pragma once

#include "core/src/text/text_optimization_client.h"

namespace orvane {

// Cleans text locally with the rule-based optimizer; the scene does not matter to it.
class RuleBasedTextOptimizationClient final : public TextOptimizationClient {
 public:
  explicit RuleBasedTextOptimizationClient(
      VoiceInputPolishLevel level = VoiceInputPolishLevel::high, QStringList protectedTerms = {})
      : level_(level), protectedTerms_(std::move(protectedTerms)) {}

  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override;
  void applyPolishLevel(VoiceInputPolishLevel level) override { level_ = level; }
  void applyProtectedTerms(QStringList terms) override { protectedTerms_ = std::move(terms); }

  // The result of optimize, without waiting.
  SpeechTextEnvelope optimizeNow(const SpeechTextEnvelope& envelope) const;

  VoiceInputPolishLevel polishLevel() const { return level_; }
  const QStringList& protectedTerms() const { return protectedTerms_; }

 private:
  VoiceInputPolishLevel level_;
  QStringList protectedTerms_;
};

}  // namespace orvane
