#pragma once

#include <optional>

#include "core/src/orchestration/permission_state.h"
#include "core/src/util/localized_message.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

// What keeps a failure's message true after the failure: a condition of the machine or the
// account that the program watches, so that the message can go when the condition goes.
enum class ErrorCause {
  soundServerGone,    // the sound server did not answer
  noMicrophone,       // the sound server has no input
  microphoneRefused,  // the sound server refused the program
  signedOut,          // the service needs a signed-in account
};

template <>
struct WireNames<ErrorCause> {
  static constexpr std::string_view type = "ErrorCause";
  static constexpr auto table = std::to_array<WireName<ErrorCause>>({
      {ErrorCause::soundServerGone, "soundServerGone"},
      {ErrorCause::noMicrophone, "noMicrophone"},
      {ErrorCause::microphoneRefused, "microphoneRefused"},
      {ErrorCause::signedOut, "signedOut"},
  });
};

// What the program knows now of the conditions the causes name.
struct CauseReading {
  PermissionState permissions;
  bool signedIn = false;

  bool operator==(const CauseReading&) const = default;
};

// How a reading stands to a cause: it still holds, it is gone, or the reading does not tell
// (a microphone reading that timed out says neither that the server answers nor that it does
// not).
enum class CauseStanding { holds, gone, untold };

// The cause a message names by its key, none for a message whose truth nothing watches (an event
// such as a microphone that stopped, a message of several parts, a literal text).
std::optional<ErrorCause> errorCauseOf(const LocalizedMessage& message);

CauseStanding causeStanding(ErrorCause cause, const CauseReading& reading);

}  // namespace orvane
