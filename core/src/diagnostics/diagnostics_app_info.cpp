/*
 * Assembles the application part of a diagnostics export as a JSON object and masks phone numbers
 * in free text. The fixed fields go in first, then the extra entries, and the account state is
 * masked last, on the merged result.
 */
#include "core/src/diagnostics/diagnostics_app_info.h"

#include "core/src/api/rfc3339.h"
#include "core/src/orchestration/account_state_label.h"
#include "core/src/util/json_qt.h"

namespace orvane {

namespace {

constexpr int kPhoneDigits = 7;

bool isPhoneSeparator(QChar c) {
  return c == u' ' || c == u'-' || c == u'(' || c == u')' || c == u'+';
}

}  // namespace

// Copies text through and examines each stretch that begins with a digit. A "*" is no separator,
// so "138****8000" splits into runs of 3 and 4 digits, both too short to mask.
QString maskPhoneNumbersIn(const QString& text) {
  QString result;
  result.reserve(text.size());
  qsizetype i = 0;
  while (i < text.size()) {
    if (!text[i].isDigit()) {
      result.append(text[i++]);
      continue;
    }
    // The longest stretch of digits and separators that starts here and ends on a digit.
    qsizetype end = i;
    int digits = 0;
    for (qsizetype j = i; j < text.size() && (text[j].isDigit() || isPhoneSeparator(text[j]));
         ++j) {
      if (text[j].isDigit()) {
        ++digits;
        // Moves only on digits, so trailing separators stay outside the run and are copied
        // unchanged.
        end = j + 1;
      }
    }
    const QString run = text.mid(i, end - i);
    result.append(digits >= kPhoneDigits ? maskPhoneNumber(run) : run);
    // The run holds at least the digit at i, so the loop always advances.
    i = end;
  }
  return result;
}

nlohmann::json DiagnosticsAppInfo::toJson() const {
  nlohmann::json map = nlohmann::json::object();
  map["exported_at"] = formatRfc3339(exportedAt);
  map["version"] = buildInfo.version;
  map["build"] = buildInfo.build;
  map["git_commit"] = buildInfo.commit;
  map["bundle_identifier"] = "com.dravik.kolvar";
  map["speech_client"] = speechClient;
  map["voice_input_asr_provider"] = voiceInputAsrProvider;
  map["voice_input_processing_mode"] = voiceInputProcessingMode;
  map["text_optimization_client"] = textOptimizationClient;
  map["account_state"] = accountState;
  map["last_meeting_minutes_error"] = lastMeetingMinutesError;
  map["meeting_max_duration"] = meetingMaxDuration;
  map["recorder_state"] = recorderState;
  map["history_count"] = historyCount;
  // Merged before the masking below, so a text account_state supplied here is masked too; an extra
  // that is not an object is ignored.
  if (extra.is_object()) {
    for (const auto& [key, value] : extra.items())
      map[key] = value;
  }
  // The label is meant to carry masked numbers only; an unmasked one is never written.
  if (map["account_state"].is_string())
    map["account_state"] =
        maskPhoneNumbersIn(QString::fromStdString(map["account_state"].get<std::string>()));
  return map;
}

}  // namespace orvane
