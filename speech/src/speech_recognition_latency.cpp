/*
 * Turns the monotonic marks of one recognition run into whole milliseconds, and those into a line
 * of text or into seconds.
 */
#include "speech/src/speech_recognition_latency.h"

namespace orvane {

namespace {

qint64 ms(std::chrono::microseconds duration) {
  return duration.count() < 0
             ? 0
             : std::chrono::duration_cast<std::chrono::milliseconds>(duration).count();
}

}  // namespace

SpeechRecognitionLatency SpeechRecognitionLatency::build(
    std::chrono::microseconds pcmConversion, std::chrono::microseconds feedStart,
    std::chrono::microseconds inputEnd, std::chrono::microseconds final,
    std::optional<std::chrono::microseconds> start) {
  // Each span is truncated on its own, so the parts need not add up: with start and feedStart 0,
  // inputEnd 120,900 and final 161,000 µs, sending is 120 ms, waiting 40 ms and the total 161 ms.
  // Without a start the total equals the wait.
  return {ms(pcmConversion), ms(inputEnd - feedStart), ms(final - inputEnd),
          start ? ms(final - *start) : ms(final - inputEnd)};
}

QString toString(const SpeechRecognitionLatency& latency) {
  return QStringLiteral("asr_pcm=%1ms, asr_send=%2ms, asr_wait_final=%3ms, asr_total=%4ms")
      .arg(latency.pcmMs)
      .arg(latency.sendMs)
      .arg(latency.waitFinalMs)
      .arg(latency.totalMs);
}

ASRLatencyBreakdown toASRLatencyBreakdown(const SpeechRecognitionLatency& latency) {
  const auto seconds = [](qint64 ms) { return static_cast<double>(ms) / 1000.0; };
  return {seconds(latency.pcmMs), seconds(latency.sendMs), seconds(latency.waitFinalMs),
          seconds(latency.totalMs)};
}

}  // namespace orvane
