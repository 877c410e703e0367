#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

#include "core/src/diagnostics/asr_latency_breakdown.h"

namespace orvane {

// The stage durations of one dictation run, in seconds; none when a stage did not run.
struct VoiceInputLatencyTimings {
  std::optional<double> asrCall;
  std::optional<double> draftAfterASR;
  std::optional<double> historySave;
  std::optional<double> llmOptimize;
  std::optional<double> postProcessing;
  std::optional<double> totalBeforePaste;

  bool operator==(const VoiceInputLatencyTimings&) const = default;
};

// The latency log line of a dictation run: "Lumeth VoiceInputLatency: total_before_paste=…,
// asr_call=…, draft_after_asr=…, llm_optimize=…, post_processing=…, history_save=…,
// text_chars=<n>" and ", " + the breakdown's summary line when there is one.
QString voiceInputLatencyReport(const std::optional<ASRLatencyBreakdown>& breakdown,
                                qint64 textChars, const VoiceInputLatencyTimings& timings);

}  // namespace orvane
