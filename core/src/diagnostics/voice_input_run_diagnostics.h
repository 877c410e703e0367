#pragma once

#include <QString>
#include <QtGlobal>
#include <nlohmann/json.hpp>
#include <optional>

#include "core/src/history/history_uuid.h"
#include "core/src/util/instant.h"

namespace orvane {

// One dictation run as kept in "voice-input-diagnostics.json". Durations are seconds; text
// lengths count UTF-16 code units; createdAt is UTC in whole seconds (the store truncates).
struct VoiceInputRunDiagnostics {
  QString id = newUuid();
  Instant createdAt{};
  bool succeeded = false;
  std::optional<QString> errorMessage;
  QString asrProvider;
  std::optional<QString> polishLevel;
  std::optional<QString> processingMode;
  double audioDuration = 0;
  qint64 rawTextLength = 0;
  qint64 optimizedTextLength = 0;
  bool fallbackUsed = false;
  std::optional<QString> fallbackReason;
  std::optional<double> totalBeforePaste;
  std::optional<double> asrCall;
  std::optional<double> draftAfterASR;
  std::optional<double> llmOptimize;
  std::optional<double> postProcessing;
  std::optional<double> historySave;
  std::optional<double> asrPCMConversion;
  std::optional<double> asrAudioSend;
  std::optional<double> asrWaitFinal;
  std::optional<double> asrTotal;

  bool operator==(const VoiceInputRunDiagnostics&) const = default;

  // Every key named after its field; a field that is none is left out.
  nlohmann::json toJson() const;
  // Lenient: a value of another type counts as missing. Throws HistoryDecodeException
  // `diagnostic entry has no valid "createdAt"` when the time is missing or invalid.
  static VoiceInputRunDiagnostics fromJson(const nlohmann::json& map);

  // "<createdAt> ok|failed: total=…, asr=…, llm=…, save=…, audio=<s.s>s, raw=<n>, opt=<n>"
  // then ", polish=…", ", processing=…", ", fallback=…" and ", error=…" when they apply.
  QString summaryLine() const;
  // "VoiceInputRunDiagnostics(<id>, ok|failed)".
  QString toString() const;
};

}  // namespace orvane
