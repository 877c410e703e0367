#pragma once

#include <QCoroTask>
#include <functional>
#include <optional>

#include "core/src/api/create_meeting_job_request.h"
#include "core/src/api/device_credential_source.h"
#include "core/src/meeting/meeting_transcription_service.h"

namespace orvane {

class MeetingStreamFallbackReporter;
class MeetingTranscriptionApi;
class UploadApi;

// Meeting transcription over the service's endpoints: the declared file is uploaded
// ("provider_input"), then transcribed by a stream of server-sent events when the request asks
// for streaming, and by a polled job otherwise or when the stream fails. A failed stream is
// logged, its progress cleared and the failure handed to the fallback reporter; a cancelled
// one is not retried as a job. Everything passed in must outlive the service.
class ApiMeetingTranscriptionService final : public MeetingTranscriptionService {
 public:
  using IdSource = std::function<QString()>;

  // `newId` makes the upload's object id and the job request's id (new lower-case UUIDs by
  // default).
  ApiMeetingTranscriptionService(UploadApi& uploads, MeetingTranscriptionApi& transcription,
                                 DeviceCredentialSource credential,
                                 MeetingStreamFallbackReporter& fallbackReporter,
                                 IdSource newId = {});

  QCoro::Task<MeetingTranscriptionOutcome> transcribe(MeetingTranscriptionRequest request,
                                                      ProgressCallback onProgress) override;

 private:
  // The outcome of the stream, or none when it failed and the job should run.
  QCoro::Task<std::optional<MeetingTranscriptionOutcome>> tryStream(QString credential,
                                                                    CreateMeetingJobRequest job,
                                                                    QString contentType,
                                                                    ProgressCallback onProgress);

  UploadApi& uploads_;
  MeetingTranscriptionApi& transcription_;
  DeviceCredentialSource credential_;
  MeetingStreamFallbackReporter& fallbackReporter_;
  IdSource newId_;
};

}  // namespace orvane
