/*
 * Condenses history records into counts and time bounds and turns those into JSON. A single pass
 * puts each record under either meeting or voice, so these two grow in step with the total. The
 * status counts are separate tests.
 */
#include "core/src/diagnostics/history_summary.h"

#include "core/src/api/rfc3339.h"
#include "core/src/history/history_record.h"

namespace orvane {

HistorySummary HistorySummary::of(const QList<HistoryRecord>& records) {
  HistorySummary summary;
  for (const HistoryRecord& record : records) {
    ++summary.totalCount;
    if (record.isMeeting())
      ++summary.meetingCount;
    else
      ++summary.voiceCount;
    // The four status tests do not exclude each other: a record whose transcription and minutes
    // both failed raises both failed counts.
    if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::transcribing)
      ++summary.meetingTranscriptionRunningCount;
    if (record.meetingTranscriptionStatus == MeetingTranscriptionStatus::failed)
      ++summary.meetingTranscriptionFailedCount;
    if (record.meetingMinutesStatus == MeetingMinutesStatus::generating)
      ++summary.meetingMinutesGeneratingCount;
    if (record.meetingMinutesStatus == MeetingMinutesStatus::failed)
      ++summary.meetingMinutesFailedCount;
    // The first record sets both bounds and later ones only widen them, so the list needs no
    // particular order; equal times change nothing.
    if (!summary.latestRecordAt || record.createdAt > *summary.latestRecordAt)
      summary.latestRecordAt = record.createdAt;
    if (!summary.oldestRecordAt || record.createdAt < *summary.oldestRecordAt)
      summary.oldestRecordAt = record.createdAt;
  }
  return summary;
}

nlohmann::json HistorySummary::toJson() const {
  // An unset time becomes null, so both time keys are present even for an empty history. The
  // return type is spelled out because the two branches return different types.
  const auto time = [](const std::optional<Instant>& instant) -> nlohmann::json {
    if (!instant)
      return nullptr;
    return formatRfc3339(*instant).toStdString();
  };
  return {
      {"total_count", totalCount},
      {"voice_count", voiceCount},
      {"meeting_count", meetingCount},
      {"meeting_transcription_running_count", meetingTranscriptionRunningCount},
      {"meeting_transcription_failed_count", meetingTranscriptionFailedCount},
      {"meeting_minutes_generating_count", meetingMinutesGeneratingCount},
      {"meeting_minutes_failed_count", meetingMinutesFailedCount},
      {"latest_record_at", time(latestRecordAt)},
      {"oldest_record_at", time(oldestRecordAt)},
  };
}

}  // namespace orvane
