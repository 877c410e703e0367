#pragma once

#include <QCoroTask>
#include <functional>
#include <optional>

#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/meeting/meeting_transcription_outcome.h"
#include "core/src/meeting/meeting_transcription_request.h"

namespace orvane {

// Transcribes a recorded meeting in the cloud: uploads the declared file and answers its
// transcripts. Upload and transcription failures are raised.
class MeetingTranscriptionService {
 public:
  // Called with the live progress of a stream; with none when the stream is given up.
  using ProgressCallback = std::function<void(std::optional<MeetingTranscriptionProgress>)>;

  virtual ~MeetingTranscriptionService() = default;
  virtual QCoro::Task<MeetingTranscriptionOutcome> transcribe(MeetingTranscriptionRequest request,
                                                              ProgressCallback onProgress) = 0;
};

}  // namespace orvane
