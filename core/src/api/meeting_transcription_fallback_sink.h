#pragma once

#include <QCoroTask>

#include "core/src/api/meeting_transcription_fallback_event.h"

namespace orvane {

// Keeps (and, when the event says so, announces) meeting stream fallbacks.
class MeetingTranscriptionFallbackSink {
 public:
  virtual ~MeetingTranscriptionFallbackSink() = default;
  virtual QCoro::Task<void> record(MeetingTranscriptionFallbackEvent event) = 0;
};

}  // namespace orvane
