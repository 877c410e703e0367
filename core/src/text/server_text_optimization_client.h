#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "core/src/api/polish_client.h"
#include "core/src/text/rule_based_text_optimization_client.h"
#include "core/src/text/terminal_command_guard.h"
#include "core/src/text/text_optimization_client.h"

namespace orvane {

// Polishes through the cloud polish service with the writing scene, the polish level and the
// protected terms. Meetings are cleaned locally. In the terminal scene the answer must come
// from the service's terminal branch and pass the terminal-command guard.
class ServerTextOptimizationClient final : public TextOptimizationClient {
 public:
  using RequestIdSource = std::function<QString()>;

  explicit ServerTextOptimizationClient(std::shared_ptr<PolishClient> polishClient,
                                        RequestIdSource requestIds = {});

  QCoro::Task<SpeechTextEnvelope> optimize(SpeechTextEnvelope envelope) override;
  void applyScene(SceneContext context) override { scene_ = std::move(context); }
  void applyPolishLevel(VoiceInputPolishLevel level) override { level_ = level; }
  // Also handed to the local fallback, whose level stays `high`.
  void applyProtectedTerms(QStringList terms) override;

  // The text sent for polishing: in the terminal scene only trimmed, otherwise with mechanical
  // repetitions folded (protected terms kept).
  QString prepareSourceText(const QString& text) const;

 private:
  bool isTerminalScene() const;

  std::shared_ptr<PolishClient> polishClient_;
  RequestIdSource requestIds_;
  TerminalCommandGuard guard_;
  RuleBasedTextOptimizationClient fallback_;
  std::optional<SceneContext> scene_;
  VoiceInputPolishLevel level_ = VoiceInputPolishLevel::high;
  QStringList protectedTerms_;
};

}  // namespace orvane
