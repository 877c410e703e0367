/*
 * Converts one dictation run to JSON, back from JSON and to one-line texts. toJson and fromJson
 * repeat the same key literals, so a new field has to be added to both or it is lost when a run is
 * stored and read again. Reading rejects an entry only for its creation time and gives the other
 * fields a default or none. The texts are built from the fields alone and are not parsed back
 * here.
 */
#include "core/src/diagnostics/voice_input_run_diagnostics.h"

#include "core/src/api/rfc3339.h"
#include "core/src/diagnostics/diagnostics_json.h"
#include "core/src/diagnostics/latency_format.h"
#include "core/src/history/history_decode_exception.h"
#include "core/src/history/history_field_readers.h"
#include "core/src/history/history_time.h"
#include "core/src/util/json_qt.h"

namespace orvane {

using diagnostics_json::putOptional;

nlohmann::json VoiceInputRunDiagnostics::toJson() const {
  nlohmann::json map = nlohmann::json::object();
  map["id"] = id;
  map["createdAt"] = formatRfc3339(createdAt);
  map["succeeded"] = succeeded;
  // Optional fields go through putOptional, which leaves the key out when there is no value; plain
  // fields are written even when empty, zero or false.
  putOptional(map, "errorMessage", errorMessage);
  map["asrProvider"] = asrProvider;
  putOptional(map, "polishLevel", polishLevel);
  putOptional(map, "processingMode", processingMode);
  map["audioDuration"] = audioDuration;
  map["rawTextLength"] = rawTextLength;
  map["optimizedTextLength"] = optimizedTextLength;
  map["fallbackUsed"] = fallbackUsed;
  putOptional(map, "fallbackReason", fallbackReason);
  putOptional(map, "totalBeforePaste", totalBeforePaste);
  putOptional(map, "asrCall", asrCall);
  putOptional(map, "draftAfterASR", draftAfterASR);
  putOptional(map, "llmOptimize", llmOptimize);
  putOptional(map, "postProcessing", postProcessing);
  putOptional(map, "historySave", historySave);
  putOptional(map, "asrPCMConversion", asrPCMConversion);
  putOptional(map, "asrAudioSend", asrAudioSend);
  putOptional(map, "asrWaitFinal", asrWaitFinal);
  putOptional(map, "asrTotal", asrTotal);
  return map;
}

VoiceInputRunDiagnostics VoiceInputRunDiagnostics::fromJson(const nlohmann::json& map) {
  // Read first, since a run without a usable time is refused before any other field is looked at.
  const auto createdAt = optionalDate(map, "createdAt");
  if (!createdAt)
    throw HistoryDecodeException(QStringLiteral("diagnostic entry has no valid \"createdAt\""));
  VoiceInputRunDiagnostics run;
  run.id = diagnostics_json::readId(map);
  // Drops the fraction of a second, so a run read from JSON is held in whole seconds whatever the
  // text contained.
  run.createdAt = truncateToSeconds(*createdAt);
  // A run whose outcome is missing counts as failed.
  run.succeeded = optionalBool(map, "succeeded").value_or(false);
  run.errorMessage = optionalString(map, "errorMessage");
  run.asrProvider = optionalString(map, "asrProvider").value_or(QString());
  run.polishLevel = optionalString(map, "polishLevel");
  run.processingMode = optionalString(map, "processingMode");
  // Missing lengths and durations become 0 here, so after reading they can no longer be told from
  // a real zero.
  run.audioDuration = optionalDouble(map, "audioDuration").value_or(0);
  run.rawTextLength = optionalInt(map, "rawTextLength").value_or(0);
  run.optimizedTextLength = optionalInt(map, "optimizedTextLength").value_or(0);
  run.fallbackUsed = optionalBool(map, "fallbackUsed").value_or(false);
  run.fallbackReason = optionalString(map, "fallbackReason");
  // The stage timings stay none when missing, unlike the fields above. A default of 0 would make
  // summaryLine print "0ms" for a stage that has no timing, where it now prints "-".
  run.totalBeforePaste = optionalDouble(map, "totalBeforePaste");
  run.asrCall = optionalDouble(map, "asrCall");
  run.draftAfterASR = optionalDouble(map, "draftAfterASR");
  run.llmOptimize = optionalDouble(map, "llmOptimize");
  run.postProcessing = optionalDouble(map, "postProcessing");
  run.historySave = optionalDouble(map, "historySave");
  run.asrPCMConversion = optionalDouble(map, "asrPCMConversion");
  run.asrAudioSend = optionalDouble(map, "asrAudioSend");
  run.asrWaitFinal = optionalDouble(map, "asrWaitFinal");
  run.asrTotal = optionalDouble(map, "asrTotal");
  return run;
}

// Shows a selection of the run: the provider, draftAfterASR, postProcessing and the four detailed
// recogniser timings appear in the JSON only. The audio length has one decimal and the stages are
// whole milliseconds, so 4.26 s of audio gives "audio=4.3s" and a total of 1.234 s gives
// "total=1234ms".
QString VoiceInputRunDiagnostics::summaryLine() const {
  QString line = formatRfc3339(createdAt) + u' ' +
                 (succeeded ? QStringLiteral("ok") : QStringLiteral("failed")) +
                 QStringLiteral(": total=") + formatMillisToken(totalBeforePaste) +
                 QStringLiteral(", asr=") + formatMillisToken(asrCall) + QStringLiteral(", llm=") +
                 formatMillisToken(llmOptimize) + QStringLiteral(", save=") +
                 formatMillisToken(historySave) + QStringLiteral(", audio=") +
                 QString::number(audioDuration, 'f', 1) + QStringLiteral("s, raw=") +
                 QString::number(rawTextLength) + QStringLiteral(", opt=") +
                 QString::number(optimizedTextLength);
  if (polishLevel)
    line += QStringLiteral(", polish=") + *polishLevel;
  if (processingMode)
    line += QStringLiteral(", processing=") + *processingMode;
  // The flag decides, not the reason: a reason without the flag is not shown, and the flag without
  // a reason gives "fallback=draft".
  if (fallbackUsed)
    line += QStringLiteral(", fallback=") + fallbackReason.value_or(QStringLiteral("draft"));
  // Comes last because the message is added unescaped and may itself contain commas.
  if (errorMessage)
    line += QStringLiteral(", error=") + *errorMessage;
  return line;
}

QString VoiceInputRunDiagnostics::toString() const {
  return QStringLiteral("VoiceInputRunDiagnostics(") + id + QStringLiteral(", ") +
         (succeeded ? QStringLiteral("ok") : QStringLiteral("failed")) + u')';
}

}  // namespace orvane
