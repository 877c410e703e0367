#pragma once

#include <memory>

#include "core/src/voice/default_voice_input_session.h"
#include "core/src/voice/voice_recognition_run.h"

namespace orvane {

// Starts the on-device run of a dictation (relaying the capture's PCM to the recogniser and,
// in live-polish mode, feeding a live polish session) as the session's recognition run. Null
// when no run can start.
std::shared_ptr<VoiceRecognitionRun> startLocalVoiceRecognition(LocalRecognitionRequest request);

}  // namespace orvane
