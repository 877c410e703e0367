/*
 * Builds one log line from the stage timings, the text length and the recogniser's optional
 * breakdown. Each key is written even when its stage has no duration: 0.42 s gives
 * "llm_optimize=420ms", none gives "llm_optimize=-".
 */
#include "core/src/diagnostics/voice_input_latency_report.h"

#include "core/src/diagnostics/latency_format.h"

namespace orvane {

QString voiceInputLatencyReport(const std::optional<ASRLatencyBreakdown>& breakdown,
                                qint64 textChars, const VoiceInputLatencyTimings& timings) {
  QString line = QStringLiteral("Lumeth VoiceInputLatency: total_before_paste=") +
                 formatMillisToken(timings.totalBeforePaste) + QStringLiteral(", asr_call=") +
                 formatMillisToken(timings.asrCall) + QStringLiteral(", draft_after_asr=") +
                 formatMillisToken(timings.draftAfterASR) + QStringLiteral(", llm_optimize=") +
                 formatMillisToken(timings.llmOptimize) + QStringLiteral(", post_processing=") +
                 formatMillisToken(timings.postProcessing) + QStringLiteral(", history_save=") +
                 formatMillisToken(timings.historySave) + QStringLiteral(", text_chars=") +
                 QString::number(textChars);
  // The separator is added together with the breakdown, so without one the line ends at text_chars
  // with no trailing comma.
  if (breakdown)
    line += QStringLiteral(", ") + breakdown->summaryLine();
  return line;
}

}  // namespace orvane
