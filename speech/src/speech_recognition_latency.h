#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "core/src/diagnostics/asr_latency_breakdown.h"

namespace orvane {

// The timing of one on-device recognition run, in whole milliseconds.
struct SpeechRecognitionLatency {
  qint64 pcmMs = 0;        // converting a recorded file to PCM (0 for a live stream)
  qint64 sendMs = 0;       // feeding the audio to the worker
  qint64 waitFinalMs = 0;  // waiting for the final text
  qint64 totalMs = 0;      // the whole run (from the end of input for a live stream)

  // From monotonic marks: start (files only), feed start, input end, final answer. Negative
  // durations count as 0; milliseconds are truncated.
  static SpeechRecognitionLatency build(std::chrono::microseconds pcmConversion,
                                        std::chrono::microseconds feedStart,
                                        std::chrono::microseconds inputEnd,
                                        std::chrono::microseconds final,
                                        std::optional<std::chrono::microseconds> start);

  bool operator==(const SpeechRecognitionLatency&) const = default;
};

// "asr_pcm=0ms, asr_send=120ms, asr_wait_final=40ms, asr_total=40ms"
QString toString(const SpeechRecognitionLatency& latency);

// The same four values in seconds, as the dictation's latency diagnostics keep them.
ASRLatencyBreakdown toASRLatencyBreakdown(const SpeechRecognitionLatency& latency);

}  // namespace orvane
