#pragma once

#include <QString>
#include <exception>
#include <optional>

#include "core/src/api/meeting_stream_fallback_grade.h"

namespace orvane {

// How a failed meeting stream is graded and logged.
namespace MeetingStreamFallbackPolicy {

// 429: silent; 503: diagnostics only, "streaming_unavailable"; no status: notify,
// "stream_failed"; any other: notify, "http_<status>".
MeetingStreamFallbackGrade decisionForStatus(std::optional<int> status);
// An http ApiException never is; otherwise a transport cancellation or an
// OperationCancelledException is.
bool isCancellation(const std::exception& failure);

}  // namespace MeetingStreamFallbackPolicy

// The WARNING line on "orvane.api.meeting": "Lumeth MeetingStreamFallback request=<id>,
// status=<status or ->, error=<message>".
void logMeetingStreamFallback(const std::optional<QString>& requestId, std::optional<int> status,
                              const std::exception& failure);

}  // namespace orvane
