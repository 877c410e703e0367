/*
 * Joins the four timings into one comma-separated line, passing each through formatMillisToken so
 * that they share one form.
 */
#include "core/src/diagnostics/asr_latency_breakdown.h"

#include "core/src/diagnostics/latency_format.h"

namespace orvane {

QString ASRLatencyBreakdown::summaryLine() const {
  return QStringLiteral("asr_pcm=") + formatMillisToken(pcmConversion) +
         QStringLiteral(", asr_send=") + formatMillisToken(audioSend) +
         QStringLiteral(", asr_wait_final=") + formatMillisToken(waitFinal) +
         QStringLiteral(", asr_total=") + formatMillisToken(total);
}

}  // namespace orvane
