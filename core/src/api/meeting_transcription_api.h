#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>

#include "core/src/api/create_meeting_job_request.h"
#include "core/src/api/meeting_transcription_result.h"
#include "core/src/api/server_sent_event.h"
#include "core/src/api/transcription_job.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"

namespace orvane {

class ApiClient;
class Scheduler;

// Meeting transcription on the service: a job that is created, polled until it is final and
// then read, or a stream of server-sent events. Every call uses the device credential.
class MeetingTranscriptionApi {
 public:
  using Millis = std::chrono::milliseconds;
  using Sleep = std::function<QCoro::Task<void>(Millis)>;
  using EventHandler = std::function<QCoro::Task<void>(ServerSentEvent)>;

  static constexpr Millis kPollInterval{2'000};
  static constexpr Millis kLongestWait{2'400'000};

  // `sleep` waits between two polls; sleepOn(scheduler) is the ordinary timer delay.
  MeetingTranscriptionApi(ApiClient& client, const Clock& clock, Sleep sleep,
                          Millis pollInterval = kPollInterval, Millis longestWait = kLongestWait);
  MeetingTranscriptionApi(const MeetingTranscriptionApi&) = delete;
  MeetingTranscriptionApi& operator=(const MeetingTranscriptionApi&) = delete;
  ~MeetingTranscriptionApi();
  static Sleep sleepOn(Scheduler& scheduler);

  // Creates the job (with the key-term degrade), waits for it, and reads its result.
  QCoro::Task<MeetingTranscriptionResult> runJob(QString deviceCredential,
                                                 CreateMeetingJobRequest request);
  QCoro::Task<TranscriptionJob> createJob(QString deviceCredential,
                                          CreateMeetingJobRequest request);
  // A 400 answer to a request with key terms is retried once without key terms and language.
  QCoro::Task<TranscriptionJob> createJobWithKeytermsDegrade(QString deviceCredential,
                                                             CreateMeetingJobRequest request);
  // Polls until the job is final; a job still running after the longest wait is cancelled
  // (best effort) and fails, as does a job that failed or was cancelled.
  QCoro::Task<TranscriptionJob> awaitCompletion(QString deviceCredential, TranscriptionJob job);
  QCoro::Task<TranscriptionJob> fetchJob(QString deviceCredential, QString jobId);
  QCoro::Task<TranscriptionJob> cancelJob(QString deviceCredential, QString jobId);
  QCoro::Task<MeetingTranscriptionResult> fetchResult(QString deviceCredential, QString jobId);
  // Hands every event to `onEvent`, in order; completes when the stream has ended.
  QCoro::Task<void> streamTranscription(QString deviceCredential, CreateMeetingJobRequest request,
                                        EventHandler onEvent);

 private:
  ApiClient& client_;
  const Clock& clock_;
  Sleep sleep_;
  Millis pollInterval_;
  Millis longestWait_;
  Logger log_{QStringLiteral("orvane.api.meeting")};
  // False once destroyed: the request layer may resume a poll after the owner let go.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
