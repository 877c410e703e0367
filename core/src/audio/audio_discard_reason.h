#pragma once

#include <QString>
#include <optional>

#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// Why a finished recording was dropped as too short.
enum class AudioDiscardReason { voiceInputTooShort, meetingTooShort };

// "Lumeth VoiceInputNoSpeech reason=recording_too_short, audio=0.31s" and the like.
QString logLine(AudioDiscardReason reason, Duration duration);

// The notice shown for a dropped meeting; a dictation is dropped silently (all none).
std::optional<QString> toastTitleKey(AudioDiscardReason reason);
std::optional<QString> toastMessageKey(AudioDiscardReason reason);
std::optional<LocalizedArgs> toastMessageArgs(AudioDiscardReason reason);
std::optional<Duration> toastAutoDismiss(AudioDiscardReason reason);

// The duration in seconds with two decimals and "s", as the discard log lines write it.
QString discardedAudioSeconds(Duration duration);

}  // namespace orvane
