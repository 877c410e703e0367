#pragma once

#include <optional>

#include "core/src/orchestration/permission_state.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// Why a recording does not start, as the reading of the microphone just before it says.
struct MicrophoneBlock {
  LocalizedMessage error;    // the state's error message
  LocalizedMessage capsule;  // what the capsule says
};

// A microphone that is "denied": the sound server has no input (also when the host gives no
// reason) or refused the program. Anything else starts the capture: a sound server that did
// not answer may be back since the reading, and the capture then tells why it failed.
std::optional<MicrophoneBlock> microphoneBlock(const PermissionState& permissions);

}  // namespace orvane
