#pragma once

#include "core/src/api/meeting_transcription_fallback_sink.h"
#include "core/src/util/logger.h"

namespace orvane {

// The meeting transcription service is built before the coordinator whose diagnostics keep
// its stream fallbacks: this sink stands in until it is bound to the coordinator's sink. A
// fallback reported before that is only logged.
class LateFallbackSink final : public MeetingTranscriptionFallbackSink {
 public:
  // Once the coordinator exists; `target` must outlive the binding.
  void bind(MeetingTranscriptionFallbackSink& target) { target_ = &target; }
  // Before the target goes away.
  void unbind() { target_ = nullptr; }
  bool isBound() const { return target_ != nullptr; }

  QCoro::Task<void> record(MeetingTranscriptionFallbackEvent event) override;

 private:
  MeetingTranscriptionFallbackSink* target_ = nullptr;
  Logger log_{QStringLiteral("orvane.app.runtime")};
};

}  // namespace orvane
