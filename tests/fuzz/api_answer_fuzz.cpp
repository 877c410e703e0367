// Feeds arbitrary bytes, as the body of a service answer, to the readers of the client: the first
// byte picks which. A success body is read by one answer record's reader and gives the record or
// an ApiException of kind decoding; an error body always gives an error envelope with a code; an
// event stream of meeting transcription gives previews and a result or an
// ApiLocalizedException, and never holds more than its bounds.
#include <functional>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/src/agent/agent_result.h"
#include "core/src/api/api_error_envelope.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/capabilities_response.h"
#include "core/src/api/consent_status_list.h"
#include "core/src/api/content_encryption_key_response.h"
#include "core/src/api/content_item_accepted.h"
#include "core/src/api/content_text_accepted.h"
#include "core/src/api/decode_json_body.h"
#include "core/src/api/deletion_request.h"
#include "core/src/api/device_registered.h"
#include "core/src/api/invite_outcome.h"
#include "core/src/api/invite_validate_result.h"
#include "core/src/api/login_challenge_issued.h"
#include "core/src/api/meeting_minutes_result.h"
#include "core/src/api/meeting_stream_accumulator.h"
#include "core/src/api/meeting_transcription_result.h"
#include "core/src/api/my_invite_code.h"
#include "core/src/api/polish_result.h"
#include "core/src/api/presigned_put.h"
#include "core/src/api/reauthentication_result.h"
#include "core/src/api/session_issued.h"
#include "core/src/api/sse_parser.h"
#include "core/src/api/transcription_job.h"
#include "core/src/api/upload_finalized.h"
#include "core/src/api/upload_progress.h"
#include "core/src/api/upload_session.h"
#include "core/src/api/usage_summary.h"
#include "core/src/api/user_profile.h"
#include "core/src/api/user_session_issued.h"
#include "core/src/api/voice_transcription_result.h"
#include "core/src/auth/auth_providers.h"
#include "core/src/capture/capture_decision.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

namespace {

// Reads a success body with one record's reader.
template <typename Record>
void (*reader())(const QByteArray&) {
  return [](const QByteArray& body) { (void)decodeJsonBody(body, &Record::fromJson); };
}

const std::vector<void (*)(const QByteArray&)>& answerReaders() {
  static const std::vector<void (*)(const QByteArray&)> readers = {
      reader<CapabilitiesResponse>(),
      reader<ConsentStatusList>(),
      reader<ContentEncryptionKeyResponse>(),
      reader<ContentItemAccepted>(),
      reader<ContentTextAccepted>(),
      reader<DeletionRequest>(),
      reader<DeviceRegistered>(),
      reader<InviteOutcome>(),
      reader<InviteValidateResult>(),
      reader<LoginChallengeIssued>(),
      reader<MeetingMinutesResult>(),
      reader<MeetingTranscriptionResult>(),
      reader<MyInviteCode>(),
      reader<PolishResult>(),
      reader<PresignedPut>(),
      reader<ReauthenticationResult>(),
      reader<SessionIssued>(),
      reader<TranscriptionJob>(),
      reader<UploadFinalized>(),
      reader<UploadProgress>(),
      reader<UploadSession>(),
      reader<UsageSummary>(),
      reader<UserProfile>(),
      reader<UserSessionIssued>(),
      reader<VoiceTranscriptionResult>(),
      reader<AgentResult>(),
      reader<AuthProviders>(),
      reader<CaptureDecision>(),
  };
  return readers;
}

void readAnswer(const QByteArray& body, std::size_t choice) {
  try {
    answerReaders()[choice % answerReaders().size()](body);
  } catch (const ApiException& error) {
    FUZZ_REQUIRE(error.kind() == ApiErrorKind::decoding);
  }
}

void readErrorEnvelope(const QByteArray& body, int status) {
  const ApiErrorEnvelope envelope = ApiErrorEnvelope::parse(body, status);
  FUZZ_REQUIRE(!envelope.code.isEmpty());
  const ApiException error = envelope.toException(status);
  FUZZ_REQUIRE(error.kind() == ApiErrorKind::http && error.statusCode() == status);
}

void readMeetingStream(const QByteArray& body) {
  SseParser parser;
  MeetingStreamAccumulator accumulator;
  try {
    QList<ServerSentEvent> events = parser.addBytes(body);
    if (auto last = parser.finish())
      events.append(*last);
    for (const ServerSentEvent& event : events) {
      accumulator.consume(event);
      FUZZ_REQUIRE(accumulator.segments().size() <= MeetingStreamAccumulator::kMaxSegments);
    }
    (void)accumulator.result();
  } catch (const ApiLocalizedException&) {
  } catch (const ApiException& error) {
    // The event stream itself: a line beyond the parser's bound.
    FUZZ_REQUIRE(error.kind() == ApiErrorKind::decoding);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0)
    return 0;
  const QByteArray body = fuzz::bytesOf(data + 1, size - 1);
  const std::size_t choice = data[0];
  readAnswer(body, choice);
  readErrorEnvelope(body, 400 + static_cast<int>(choice % 200));
  readMeetingStream(body);
  return 0;
}
