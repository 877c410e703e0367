#pragma once

#include <QList>

#include "core/src/api/meeting_transcription_fallback_sink.h"

namespace orvane::test {

// Keeps the stream fallbacks it is given.
class RecordingFallbackSink final : public MeetingTranscriptionFallbackSink {
 public:
  QCoro::Task<void> record(MeetingTranscriptionFallbackEvent event) override {
    events.append(std::move(event));
    co_return;
  }
  QList<MeetingTranscriptionFallbackEvent> events;
};

}  // namespace orvane::test
