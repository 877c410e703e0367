#pragma once

#include <QString>
#include <chrono>
#include <exception>

#include "core/src/ports/port_enums.h"

// What the files of DefaultVoiceInputSession share.
namespace orvane::voice_session {

inline constexpr RecordingMode kMode = RecordingMode::singleSpeaker;

double seconds(std::chrono::microseconds duration);
// The failure's text form for the log.
QString errorText(const std::exception& error);
// An operation's cancellation, or a recogniser that reports one.
bool isCancellation(const std::exception& error);

}  // namespace orvane::voice_session
