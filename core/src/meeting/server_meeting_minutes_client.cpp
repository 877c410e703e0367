/*
 * Gets meeting minutes from the service through the transport. Options and source are checked
 * first, then one request is filled from both and awaited, and the answer is copied into the
 * minutes type.
 */
#include "core/src/meeting/server_meeting_minutes_client.h"

#include "core/src/api/client_uuid.h"
#include "core/src/api/meeting_minutes_transport.h"
#include "core/src/meeting/meeting_minutes_invalid_response_error.h"
#include "core/src/text/text_trimming.h"

namespace orvane {

QString ServerMeetingMinutesClient::defaultRequestId() {
  return newClientRequestId();
}

ServerMeetingMinutesClient::ServerMeetingMinutesClient(MeetingMinutesTransport& transport,
                                                       RequestIdSource newRequestId)
    : transport_(transport), newRequestId_(std::move(newRequestId)) {}

QCoro::Task<MeetingMinutes> ServerMeetingMinutesClient::generateMinutes(
    SpeechTextEnvelope envelope, MeetingMinutesGenerationOptions options) {
  // In a coroutine this throw is stored in the task, so the caller meets it on awaiting the task,
  // not at the call itself.
  if (!options.isValid())
    throw MeetingMinutesInvalidResponseError();
  const QString source = minutesSource(envelope);
  // The trimmed text serves only this check; the source is sent as it is.
  if (envelope.mode != RecordingMode::multiSpeaker || trimWhitespaceAndNewlines(source).isEmpty())
    co_return MeetingMinutes::empty();

  MeetingMinutesRequest request;
  // The id is drawn after the checks and anew for each call, so calling again makes a request with
  // another id. The source function must not be empty.
  request.clientRequestId = newRequestId_();
  request.inlineTranscript = source;
  request.templateId = meeting_minutes_template::rawValue(options.minutesTemplate);
  request.customInstructions = options.sanitizedCustomInstructions();
  request.customTemplate = options.requestCustomTemplate();
  const MeetingMinutesResult result = co_await transport_.generateMinutes(std::move(request));
  co_return MeetingMinutes{result.title, result.summary, result.todos, true};
}

}  // namespace orvane
