/*
 * Pins the exact text of the one-line reports made from diagnostics records and latency timings,
 * so a change of wording, order or rounding fails here. Durations go in as seconds: latencies come
 * out as whole milliseconds and audio length as seconds with one decimal. An unset latency prints
 * as "-", which keeps it apart from a measured zero. The last test covers the small holder that
 * keeps an ASR breakdown until it is consumed.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/src/diagnostics/latency_format.h"
#include "core/src/diagnostics/meeting_transcription_diagnostics.h"
#include "core/src/diagnostics/voice_input_latency_diagnostics.h"
#include "core/src/diagnostics/voice_input_latency_report.h"
#include "core/src/diagnostics/voice_input_run_diagnostics.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

const Instant kTime{std::chrono::seconds(1735693502)};  // 2025-01-01T01:05:02Z

// Halves round away from zero: 0.0125 s is 12.5 ms and gives 13, and its negative gives -13, while
// 0.0124 s gives 12. NaN and infinity are treated like an absent value, and the "-" for these
// takes no unit.
TEST(LatencyFormat, MillisecondsAsATable) {
  struct Case {
    std::optional<double> seconds;
    const char* millis;
    const char* token;
  };
  const Case cases[] = {
      {std::nullopt, "-", "-"},
      {std::numeric_limits<double>::quiet_NaN(), "-", "-"},
      {std::numeric_limits<double>::infinity(), "-", "-"},
      {0.0125, "13", "13ms"},
      {0.0124, "12", "12ms"},
      {0.0, "0", "0ms"},
      {-0.0125, "-13", "-13ms"},
      {2.5, "2500", "2500ms"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatMillis(c.seconds), QLatin1String(c.millis));
    EXPECT_EQ(formatMillisToken(c.seconds), QLatin1String(c.token));
  }
}

TEST(LatencyLines, RunSummaryLinesAsATable) {
  VoiceInputRunDiagnostics failed;
  failed.createdAt = kTime;
  // Audio length keeps one decimal, so 0.26 prints as 0.3s.
  failed.audioDuration = 0.26;
  failed.rawTextLength = 0;
  failed.errorMessage = QStringLiteral("noSpeechDetected");

  VoiceInputRunDiagnostics delivered;
  delivered.createdAt = kTime;
  delivered.succeeded = true;
  // 1.2344 s is 1234.4 ms and prints as 1234ms.
  delivered.totalBeforePaste = 1.2344;
  delivered.asrCall = 0.8;
  delivered.llmOptimize = 0.3;
  delivered.historySave = 0.004;
  delivered.audioDuration = 12;
  delivered.rawTextLength = 40;
  delivered.optimizedTextLength = 38;
  delivered.polishLevel = QStringLiteral("light");
  delivered.processingMode = QStringLiteral("stream");
  // With the flag set but no reason given, the line says fallback=draft. The copy below sets a
  // reason, which is printed in place of that word.
  delivered.fallbackUsed = true;

  VoiceInputRunDiagnostics withReason = delivered;
  // Without these two values their parts vanish from the line altogether, unlike an unset latency,
  // which keeps its place with a "-".
  withReason.polishLevel.reset();
  withReason.processingMode.reset();
  withReason.fallbackReason = QStringLiteral("timeout");

  EXPECT_EQ(failed.summaryLine(),
            QStringLiteral("2025-01-01T01:05:02Z failed: total=-, asr=-, llm=-, save=-, "
                           "audio=0.3s, raw=0, opt=0, error=noSpeechDetected"));
  EXPECT_EQ(delivered.summaryLine(),
            QStringLiteral("2025-01-01T01:05:02Z ok: total=1234ms, asr=800ms, llm=300ms, "
                           "save=4ms, audio=12.0s, raw=40, opt=38, polish=light, "
                           "processing=stream, fallback=draft"));
  EXPECT_EQ(withReason.summaryLine(),
            QStringLiteral("2025-01-01T01:05:02Z ok: total=1234ms, asr=800ms, llm=300ms, "
                           "save=4ms, audio=12.0s, raw=40, opt=38, fallback=timeout"));
  // The id is set only now because the summary line does not show it; toString does.
  delivered.id = QStringLiteral("ABC");
  EXPECT_EQ(delivered.toString(), QStringLiteral("VoiceInputRunDiagnostics(ABC, ok)"));
}

// An unset status keeps its place as "-", whereas the notified mark and the detail are added at
// the end only once they are set.
TEST(LatencyLines, MeetingSummaryLines) {
  MeetingTranscriptionDiagnostics meeting;
  meeting.timestamp = kTime;
  meeting.fallbackReason = QStringLiteral("stream_failed");
  meeting.audioContentType = QStringLiteral("audio/flac");
  meeting.requestId = QStringLiteral("req-1");
  EXPECT_EQ(meeting.summaryLine(),
            QStringLiteral("2025-01-01T01:05:02Z fallback=stream_failed, status=-, "
                           "audio=audio/flac, request=req-1"));
  meeting.httpStatus = 502;
  meeting.notifiedUser = true;
  meeting.detail = QStringLiteral("bad gateway");
  EXPECT_EQ(meeting.summaryLine(),
            QStringLiteral("2025-01-01T01:05:02Z fallback=stream_failed, status=502, "
                           "audio=audio/flac, request=req-1, notified, detail=bad gateway"));
  EXPECT_EQ(meeting.toString(),
            QStringLiteral("MeetingTranscriptionDiagnostics(stream_failed, req-1)"));
}

TEST(LatencyLines, LatencyReportWithAndWithoutBreakdown) {
  VoiceInputLatencyTimings timings;
  timings.totalBeforePaste = 1.5;
  timings.asrCall = 0.9;
  timings.historySave = 0.0125;
  // A zero that was set prints as 0ms, while draft_after_asr and llm_optimize, left unset, print
  // as "-".
  timings.postProcessing = 0;
  EXPECT_EQ(voiceInputLatencyReport(std::nullopt, 42, timings),
            QStringLiteral("Lumeth VoiceInputLatency: total_before_paste=1500ms, asr_call=900ms, "
                           "draft_after_asr=-, llm_optimize=-, post_processing=0ms, "
                           "history_save=13ms, text_chars=42"));
  // The values are in the order pcm, send, wait for final, total, and here the total is the sum of
  // the others: 0.01 + 0.2 + 0.3 = 0.51. A breakdown adds its four parts after text_chars; without
  // one the line ends there.
  const ASRLatencyBreakdown breakdown{0.01, 0.2, 0.3, 0.51};
  EXPECT_EQ(voiceInputLatencyReport(breakdown, 0, {}),
            QStringLiteral("Lumeth VoiceInputLatency: total_before_paste=-, asr_call=-, "
                           "draft_after_asr=-, llm_optimize=-, post_processing=-, "
                           "history_save=-, text_chars=0, asr_pcm=10ms, asr_send=200ms, "
                           "asr_wait_final=300ms, asr_total=510ms"));
}

TEST(LatencyLines, TheHeldBreakdownIsConsumedOnce) {
  VoiceInputLatencyDiagnostics holder;
  EXPECT_EQ(holder.consumeASRBreakdown(), std::nullopt);
  holder.recordASRBreakdown({0.1, 0.2, 0.3, 0.6});
  holder.recordASRBreakdown({0.1, 0.2, 0.3, 0.7});
  EXPECT_EQ(holder.consumeASRBreakdown(), (ASRLatencyBreakdown{0.1, 0.2, 0.3, 0.7}));
  EXPECT_EQ(holder.consumeASRBreakdown(), std::nullopt);
}

}  // namespace
}  // namespace orvane
