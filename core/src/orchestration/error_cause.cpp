#include "core/src/orchestration/error_cause.h"

#include <QLatin1StringView>
#include <array>
#include <utility>

namespace orvane {

namespace {

// The messages that name a cause, by key.
constexpr std::array<std::pair<QLatin1StringView, ErrorCause>, 4> kCauses{{
    {QLatin1StringView("errorSoundServerUnavailable"), ErrorCause::soundServerGone},
    {QLatin1StringView("errorNoMicrophone"), ErrorCause::noMicrophone},
    {QLatin1StringView("errorMicrophoneRefused"), ErrorCause::microphoneRefused},
    {QLatin1StringView("errorNotSignedIn"), ErrorCause::signedOut},
}};

CauseStanding standing(bool holds, bool gone) {
  if (holds)
    return CauseStanding::holds;
  return gone ? CauseStanding::gone : CauseStanding::untold;
}

}  // namespace

std::optional<ErrorCause> errorCauseOf(const LocalizedMessage& message) {
  if (!message.messageKey)
    return std::nullopt;
  for (const auto& [key, cause] : kCauses) {
    if (*message.messageKey == key)
      return cause;
  }
  return std::nullopt;
}

CauseStanding causeStanding(ErrorCause cause, const CauseReading& reading) {
  const PermissionState& p = reading.permissions;
  const bool authorized = p.microphone == PermissionStatus::authorized;
  const bool denied = p.microphone == PermissionStatus::denied;
  switch (cause) {
    case ErrorCause::soundServerGone:
      // Any answer of the server (an input, none, a refusal) says it is back.
      return standing(!authorized && p.microphoneIssue == MicrophoneIssue::soundServerUnavailable,
                      authorized || p.microphoneIssue == MicrophoneIssue::noInputDevice ||
                          p.microphoneIssue == MicrophoneIssue::refused);
    case ErrorCause::noMicrophone:
      // As a start reads it: denied without a refusal is a server without an input.
      return standing(denied && p.microphoneIssue != MicrophoneIssue::refused, authorized);
    case ErrorCause::microphoneRefused:
      return standing(denied && p.microphoneIssue == MicrophoneIssue::refused, authorized);
    case ErrorCause::signedOut:
      return standing(!reading.signedIn, reading.signedIn);
  }
  return CauseStanding::untold;
}

}  // namespace orvane
