/*
 * Turns one recorded meeting file into transcripts by way of an upload followed by a stream or a
 * job. transcribe gets the credential, uploads the file and builds one job request from the file
 * id; tryStream sends that request as a stream and feeds the events to an accumulator, whose
 * result becomes the outcome. An empty optional from tryStream is the signal to run the same
 * request as a job, while a cancellation leaves as an exception and so skips the job.
 */
#include "core/src/meeting/api_meeting_transcription_service.h"

#include "core/src/api/api_exception.h"
#include "core/src/api/client_uuid.h"
#include "core/src/api/meeting_stream_accumulator.h"
#include "core/src/api/meeting_stream_fallback_policy.h"
#include "core/src/api/meeting_stream_fallback_reporter.h"
#include "core/src/api/meeting_transcription_api.h"
#include "core/src/api/upload_api.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.meeting"));
const QString kUploadPurpose = QStringLiteral("provider_input");

MeetingTranscriptionOutcome outcomeOf(const MeetingStreamResult& result) {
  return {result.transcript, result.labelledTranscript, result.segments};
}

// Folds one event into the accumulator and reports the progress it gives. A coroutine so that
// a malformed event fails the stream from inside it.
QCoro::Task<void> consumeStreamEvent(
    MeetingStreamAccumulator* accumulator,
    const MeetingTranscriptionService::ProgressCallback* onProgress, ServerSentEvent event) {
  const std::optional<MeetingStreamProgress> progress = accumulator->consume(event);
  // An event that yields no progress is folded in silently, and an empty callback is allowed. Both
  // pointers refer to tryStream's frame, which stays alive while the stream is awaited.
  if (progress && *onProgress)
    (*onProgress)(
        MeetingTranscriptionProgress{progress->text, progress->segments, progress->eventCount});
  co_return;
}

std::optional<int> httpStatusOf(const std::exception& failure) {
  if (const auto* api = dynamic_cast<const ApiException*>(&failure))
    return api->statusCode();
  return std::nullopt;
}

}  // namespace

ApiMeetingTranscriptionService::ApiMeetingTranscriptionService(
    UploadApi& uploads, MeetingTranscriptionApi& transcription, DeviceCredentialSource credential,
    MeetingStreamFallbackReporter& fallbackReporter, IdSource newId)
    : uploads_(uploads),
      transcription_(transcription),
      credential_(std::move(credential)),
      fallbackReporter_(fallbackReporter),
      newId_(newId ? std::move(newId) : IdSource(&newClientRequestId)) {}

QCoro::Task<MeetingTranscriptionOutcome> ApiMeetingTranscriptionService::transcribe(
    MeetingTranscriptionRequest request, ProgressCallback onProgress) {
  const QString credential = co_await credential_();
  const QString objectId = newId_();
  UploadFileOptions options;
  const QString fileId = co_await uploads_.uploadFile(
      credential, objectId, request.audio.contentType, request.audio.uploadFileName,
      request.audio.path, kUploadPurpose, std::move(options));
  CreateMeetingJobRequest job;
  // A second id, separate from the upload's. The stream and the fallback job both carry it,
  // because tryStream works on a copy of job and leaves this one unchanged.
  job.clientRequestId = newId_();
  job.fileId = fileId;
  job.keyterms = request.keyTerms;
  if (request.streaming) {
    std::optional<MeetingTranscriptionOutcome> streamed =
        co_await tryStream(credential, job, request.audio.contentType, onProgress);
    if (streamed)
      co_return std::move(*streamed);
  }
  const MeetingTranscriptionResult result = co_await transcription_.runJob(credential, job);
  co_return outcomeOf(meetingResultToTranscripts(result));
}

QCoro::Task<std::optional<MeetingTranscriptionOutcome>> ApiMeetingTranscriptionService::tryStream(
    QString credential, CreateMeetingJobRequest job, QString contentType,
    ProgressCallback onProgress) {
  MeetingStreamAccumulator accumulator;
  std::exception_ptr failure;
  try {
    MeetingTranscriptionApi::EventHandler handler = [&accumulator,
                                                     &onProgress](ServerSentEvent event) {
      return consumeStreamEvent(&accumulator, &onProgress, std::move(event));
    };
    co_await transcription_.streamTranscription(credential, job, std::move(handler));
    // Still inside the try, so an accumulator that throws here leads to the job just as a broken
    // stream does.
    co_return outcomeOf(accumulator.result());
  } catch (const std::exception&) {
    // co_await is not allowed in a handler, so the failure is kept and examined below, where the
    // reporter can be awaited.
    failure = std::current_exception();
  }
  std::optional<int> status;
  try {
    // Thrown again to be read by its type. The bare throw for a cancellation leaves tryStream, so
    // transcribe does not reach runJob.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    if (MeetingStreamFallbackPolicy::isCancellation(error))
      throw;
    status = httpStatusOf(error);
    logMeetingStreamFallback(job.clientRequestId, status, error);
  }
  if (onProgress)
    onProgress(std::nullopt);
  // The job still runs when the fallback cannot be recorded.
  bool reported = true;
  try {
    co_await fallbackReporter_.report(contentType, failure, job.clientRequestId);
  } catch (const std::exception&) {
    reported = false;
  }
  if (!reported)
    kLog.warning(QStringLiteral("recording the meeting stream fallback failed"));
  co_return std::nullopt;
}

}  // namespace orvane
