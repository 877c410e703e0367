#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

#include "core/src/text/text_optimization_client.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// A dictation's final polish as the voice input session runs it: the polished envelope, or the
// recognised one with the reason it was kept.
struct FinalTextPolishOutcome {
  SpeechTextEnvelope envelope;
  std::optional<QString> fallbackReason;

  bool operator==(const FinalTextPolishOutcome&) const = default;
};

// How long a dictation waits for its final polish.
inline constexpr std::chrono::milliseconds kFinalPolishTimeout{8000};

// Polishes `recognised` with `optimizer`, waiting at most kFinalPolishTimeout on `scheduler`.
// An answer without usable text, a time-out or any failure keeps the recognised envelope and
// records why (logged as a warning); a cancellation is rethrown.
QCoro::Task<FinalTextPolishOutcome> polishFinalText(TextOptimizationClient& optimizer,
                                                    Scheduler& scheduler,
                                                    SpeechTextEnvelope recognised);

}  // namespace orvane
