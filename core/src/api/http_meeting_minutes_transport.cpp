/*
 * Requests meeting minutes over HTTP with a device credential that it fetches for each call.
 */
#include "core/src/api/http_meeting_minutes_transport.h"

#include "core/src/api/api_client.h"

namespace orvane {

QCoro::Task<MeetingMinutesResult> HttpMeetingMinutesTransport::generateMinutes(
    MeetingMinutesRequest request) {
  // When no credential is available this await throws, and no request is sent.
  QString token = co_await credential_();
  ApiRequestOptions options;
  options.body = request.toJson();
  // Sending the same request again carries the same key, so the service can recognise the repeat.
  options.idempotencyKey = request.clientRequestId;
  options.timeout = timeout_;
  co_return co_await client_.request(
      QStringLiteral("POST"), QStringLiteral("api/client/v1/meetings/minutes"),
      ApiAuth::device(std::move(token)), &MeetingMinutesResult::fromJson, std::move(options));
}

}  // namespace orvane
