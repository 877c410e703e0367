#pragma once

#include <QCoroTask>
#include <QString>
#include <exception>
#include <optional>

#include "core/src/api/meeting_stream_fallback_grade.h"
#include "core/src/api/meeting_streaming_unsupported_marker.h"
#include "core/src/api/meeting_transcription_fallback_event.h"
#include "core/src/api/meeting_transcription_fallback_sink.h"
#include "core/src/util/clock.h"

namespace orvane {

class SettingsStore;

// Grades a failed meeting stream and hands the record of it to the sink: silent failures and
// repeats of "streaming_unavailable" within a day are not recorded.
class MeetingStreamFallbackReporter {
 public:
  MeetingStreamFallbackReporter(MeetingTranscriptionFallbackSink& sink, SettingsStore& settings,
                                const Clock& clock)
      : sink_(sink), marker_(settings), clock_(clock) {}

  // Grades `failure` by its HTTP status; the recorded event, or none. Only a failure of the
  // sink is raised.
  QCoro::Task<std::optional<MeetingTranscriptionFallbackEvent>> report(
      QString audioContentType, std::exception_ptr failure, std::optional<QString> requestId);
  // Records a failure the caller has graded.
  QCoro::Task<std::optional<MeetingTranscriptionFallbackEvent>> reportGraded(
      QString audioContentType, QString detail, MeetingStreamFallbackGrade grade,
      std::optional<int> httpStatus, std::optional<QString> requestId);

  // The detail of a failure: an http ApiException as "<code or internal_error>
  // [request_id=<id>] [<message>]", any other ApiException as its message, anything else as
  // its text.
  static QString describe(const std::exception& failure);

 private:
  MeetingTranscriptionFallbackSink& sink_;
  MeetingStreamingUnsupportedMarker marker_;
  const Clock& clock_;
};

}  // namespace orvane
