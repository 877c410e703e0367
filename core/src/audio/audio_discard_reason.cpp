/*
 * Supplies the log text and the notice parts for a recording dropped as too short. The four toast
 * functions test the reason in the same way, so for a given reason they are all set or all empty.
 */
#include "core/src/audio/audio_discard_reason.h"

namespace orvane {

namespace {

// Has to match the meeting limit in AudioDurationPolicy, or the notice would name another minimum
// than the one applied.
constexpr qint64 kMeetingMinimumSeconds = 5;

}  // namespace

QString discardedAudioSeconds(Duration duration) {
  // The count is taken as microseconds and rounded: 399000 becomes 0.40s, although it is below a
  // 400 ms limit.
  return QString::number(static_cast<double>(duration.count()) / 1e6, 'f', 2) + u's';
}

QString logLine(AudioDiscardReason reason, Duration duration) {
  const QString event = reason == AudioDiscardReason::voiceInputTooShort
                            ? QStringLiteral("Lumeth VoiceInputNoSpeech")
                            : QStringLiteral("Lumeth MeetingDiscarded");
  return event + QStringLiteral(" reason=recording_too_short, audio=") +
         discardedAudioSeconds(duration);
}

std::optional<QString> toastTitleKey(AudioDiscardReason reason) {
  if (reason == AudioDiscardReason::voiceInputTooShort)
    return std::nullopt;
  return QStringLiteral("uiRecordingIgnored");
}

std::optional<QString> toastMessageKey(AudioDiscardReason reason) {
  if (reason == AudioDiscardReason::voiceInputTooShort)
    return std::nullopt;
  return QStringLiteral("uiMeetingsShorterThanDSecondsArenTTranscribed");
}

std::optional<LocalizedArgs> toastMessageArgs(AudioDiscardReason reason) {
  if (reason == AudioDiscardReason::voiceInputTooShort)
    return std::nullopt;
  return LocalizedArgs{{QStringLiteral("minimumSeconds"), LocalizedArg(kMeetingMinimumSeconds)}};
}

std::optional<Duration> toastAutoDismiss(AudioDiscardReason reason) {
  if (reason == AudioDiscardReason::voiceInputTooShort)
    return std::nullopt;
  // How long the notice stays, independent of the equal minimum length.
  return std::chrono::seconds(5);
}

}  // namespace orvane
