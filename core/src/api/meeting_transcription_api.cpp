/*
 * Runs meeting transcriptions over the shared request client, as a polled job or as a stream.
 * runJob chains the job steps: the created job goes into awaitCompletion, and the id of the
 * succeeded job selects the result to read. The coroutines that go on using members after a wait
 * keep their own copy of `alive_`, which the destructor sets to false. They must check it after
 * each co_await and before they touch a member again.
 */
#include "core/src/api/meeting_transcription_api.h"

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/path_segment.h"
#include "core/src/api/transport_error.h"
#include "core/src/util/scheduler.h"

namespace orvane {

namespace {

const QString kJobsPath = QStringLiteral("api/client/v1/meetings/transcription-jobs");
const QString kStreamPath = QStringLiteral("api/client/v1/meetings/transcription-stream");
const QString kRequestFailed = QStringLiteral("uiSpeechProcessingRequestFailed");
constexpr std::chrono::milliseconds kStreamGap{300'000};

bool isFinal(const QString& state) {
  // A state outside these three, even an unknown one, counts as still running and is polled again.
  return state == u"succeeded" || state == u"failed" || state == u"cancelled";
}

// Ends a coroutine resumed after its API object was destroyed.
void ensureAlive(const std::shared_ptr<bool>& alive) {
  if (!*alive)
    throw ApiException::transport(QStringLiteral("the meeting transcription client is gone"), true);
}

// Job "a/b" with the tail "/cancel" ends in "transcription-jobs/a%2Fb/cancel". The tail is added
// unencoded, so it must be a fixed path and not an id.
QString jobPath(const QString& jobId, const QString& tail = {}) {
  return kJobsPath + u'/' + pathSegment(jobId) + tail;
}

}  // namespace

MeetingTranscriptionApi::MeetingTranscriptionApi(ApiClient& client, const Clock& clock, Sleep sleep,
                                                 Millis pollInterval, Millis longestWait)
    : client_(client),
      clock_(clock),
      sleep_(std::move(sleep)),
      pollInterval_(pollInterval),
      longestWait_(longestWait) {}

MeetingTranscriptionApi::~MeetingTranscriptionApi() {
  *alive_ = false;
}

MeetingTranscriptionApi::Sleep MeetingTranscriptionApi::sleepOn(Scheduler& scheduler) {
  // The returned function keeps a reference, so the scheduler must outlive each API object that
  // sleeps on it.
  return [&scheduler](Millis delay) { return scheduler.sleep(delay); };
}

QCoro::Task<MeetingTranscriptionResult> MeetingTranscriptionApi::runJob(
    QString deviceCredential, CreateMeetingJobRequest request) {
  // This copy lives in the coroutine's own frame, so the flag stays readable after the API object
  // is gone.
  const std::shared_ptr<bool> alive = alive_;
  TranscriptionJob created =
      co_await createJobWithKeytermsDegrade(deviceCredential, std::move(request));
  ensureAlive(alive);
  const TranscriptionJob finished = co_await awaitCompletion(deviceCredential, std::move(created));
  ensureAlive(alive);
  // No member is used after this last wait, so no further check is needed here.
  co_return co_await fetchResult(std::move(deviceCredential), finished.jobId);
}

QCoro::Task<TranscriptionJob> MeetingTranscriptionApi::createJob(QString deviceCredential,
                                                                 CreateMeetingJobRequest request) {
  ApiRequestOptions options;
  options.body = request.toJson();
  options.idempotencyKey = request.clientRequestId;
  co_return co_await client_.request(QStringLiteral("POST"), kJobsPath,
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &TranscriptionJob::fromJson, std::move(options));
}

QCoro::Task<TranscriptionJob> MeetingTranscriptionApi::createJobWithKeytermsDegrade(
    QString deviceCredential, CreateMeetingJobRequest request) {
  const std::shared_ptr<bool> alive = alive_;
  try {
    co_return co_await createJob(deviceCredential, request);
  } catch (const ApiException& error) {
    // The job is only created again for a 400 on a request that had key terms; other errors go to
    // the caller. Testing `*alive` here also covers the uses of `log_` and createJob below.
    if (!*alive || error.statusCode() != 400 || request.keyterms.isEmpty())
      throw;
    // Retried below: a coroutine cannot await inside a handler.
  }
  log_.warning(QStringLiteral("Lumeth MeetingKeytermsDegrade request=") + request.clientRequestId +
               QStringLiteral(": job create 400 with keyterms, retrying without"));
  // Built anew from two fields, so whatever else the request held is dropped. The client request
  // id stays the same, and with it the idempotency key that createJob sends.
  CreateMeetingJobRequest plain;
  plain.clientRequestId = request.clientRequestId;
  plain.fileId = request.fileId;
  co_return co_await createJob(std::move(deviceCredential), std::move(plain));
}

QCoro::Task<TranscriptionJob> MeetingTranscriptionApi::awaitCompletion(QString deviceCredential,
                                                                       TranscriptionJob job) {
  const std::shared_ptr<bool> alive = alive_;
  // The wait is counted from this call and not from the creation of the job. By default it is
  // 2400000 ms, or 40 minutes, with a poll every 2 seconds.
  const Instant deadline = clock_.now() + longestWait_;
  while (true) {
    if (job.state == u"succeeded")
      co_return TranscriptionJob(job);
    // Success has returned above, so only "failed" and "cancelled" get here.
    if (isFinal(job.state))
      throw ApiLocalizedException(kRequestFailed, QStringLiteral("job ") + job.jobId + u' ' +
                                                      job.state + u' ' +
                                                      job.errorCode.value_or(QString()));
    // Tested after the state, so a job found succeeded by the last poll is still returned when the
    // deadline has passed. The loop can overrun the deadline by about one sleep and one fetch.
    if (clock_.now() > deadline)
      break;
    co_await sleep_(pollInterval_);
    ensureAlive(alive);
    job = co_await fetchJob(deviceCredential, job.jobId);
    ensureAlive(alive);
  }
  // The failure is kept as text and logged later, because `log_` may only be used once ensureAlive
  // has passed. A failed cancel does not replace the timeout error thrown below.
  std::optional<QString> cancelFailure;
  try {
    co_await cancelJob(deviceCredential, job.jobId);
  } catch (const std::exception& error) {
    cancelFailure = failureText(error);
  }
  ensureAlive(alive);
  if (cancelFailure)
    log_.fine(QStringLiteral("best-effort cancel failed for ") + job.jobId + QStringLiteral(": ") +
              *cancelFailure);
  // Whole minutes, rounded down: a longest wait of 90 seconds would be reported as 1.
  const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(longestWait_).count();
  throw ApiLocalizedException(kRequestFailed,
                              QStringLiteral("job ") + job.jobId + QStringLiteral(" exceeded ") +
                                  QString::number(minutes) + QStringLiteral(" min"));
}

QCoro::Task<TranscriptionJob> MeetingTranscriptionApi::fetchJob(QString deviceCredential,
                                                                QString jobId) {
  co_return co_await client_.request(QStringLiteral("GET"), jobPath(jobId),
                                     ApiAuth::device(std::move(deviceCredential)),
                                     &TranscriptionJob::fromJson);
}

QCoro::Task<TranscriptionJob> MeetingTranscriptionApi::cancelJob(QString deviceCredential,
                                                                 QString jobId) {
  co_return co_await client_.request(
      QStringLiteral("POST"), jobPath(jobId, QStringLiteral("/cancel")),
      ApiAuth::device(std::move(deviceCredential)), &TranscriptionJob::fromJson);
}

QCoro::Task<MeetingTranscriptionResult> MeetingTranscriptionApi::fetchResult(
    QString deviceCredential, QString jobId) {
  co_return co_await client_.request(
      QStringLiteral("GET"), jobPath(jobId, QStringLiteral("/result")),
      ApiAuth::device(std::move(deviceCredential)), &MeetingTranscriptionResult::fromJson);
}

QCoro::Task<void> MeetingTranscriptionApi::streamTranscription(QString deviceCredential,
                                                               CreateMeetingJobRequest request,
                                                               EventHandler onEvent) {
  ApiStreamOptions options;
  options.auth = ApiAuth::device(std::move(deviceCredential));
  options.body = request.toJson();
  // 300000 ms, or five minutes, in place of the default of the stream options.
  options.timeout = kStreamGap;
  options.onEvent = std::move(onEvent);
  co_await client_.stream(kStreamPath, std::move(options));
}

}  // namespace orvane
