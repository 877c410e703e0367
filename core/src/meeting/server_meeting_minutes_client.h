#pragma once

#include <functional>

#include "core/src/meeting/meeting_minutes_client.h"

namespace orvane {

class MeetingMinutesTransport;

// Has the service write the minutes with the chosen template.
class ServerMeetingMinutesClient final : public MeetingMinutesClient {
 public:
  using RequestIdSource = std::function<QString()>;

  // A new lower-case UUID v4.
  static QString defaultRequestId();

  // `transport` must outlive the client.
  explicit ServerMeetingMinutesClient(MeetingMinutesTransport& transport,
                                      RequestIdSource newRequestId = defaultRequestId);

  // Fails with MeetingMinutesInvalidResponseError for unusable options before anything is
  // sent; a dictation or a blank source gives the empty minutes without a request. Failures of
  // the transport pass unchanged.
  QCoro::Task<MeetingMinutes> generateMinutes(SpeechTextEnvelope envelope,
                                              MeetingMinutesGenerationOptions options) override;

 private:
  MeetingMinutesTransport& transport_;
  RequestIdSource newRequestId_;
};

}  // namespace orvane
