#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

#include "core/src/util/wire_enum.h"

namespace orvane {

class SettingsStore;

// How a meeting is transcribed: a stream of server-sent events with live progress, or a job
// that is polled until it is done.
enum class MeetingTranscriptionDeliveryMode { streaming, nonStreaming };

template <>
struct WireNames<MeetingTranscriptionDeliveryMode> {
  static constexpr std::string_view type = "MeetingTranscriptionDeliveryMode";
  static constexpr auto table = std::to_array<WireName<MeetingTranscriptionDeliveryMode>>({
      {MeetingTranscriptionDeliveryMode::streaming, "streaming"},
      {MeetingTranscriptionDeliveryMode::nonStreaming, "nonStreaming"},
  });
};

namespace meeting_transcription_delivery_mode {

// The environment variable that forces (or forbids) streaming over the stored preference.
inline constexpr auto kEnvironmentVariable = "KIVO_ASR_STREAM";

// The stored preference "lumeth.meeting.streaming-transcription.enabled.v1" (none when
// absent), resolved against the environment.
MeetingTranscriptionDeliveryMode current(const SettingsStore& settings,
                                         const QProcessEnvironment& environment);
// The variable decides whenever it is set, even to the empty text; otherwise the stored
// value. Streaming only when the deciding value is true.
MeetingTranscriptionDeliveryMode resolve(const QProcessEnvironment& environment,
                                         std::optional<bool> stored);
// "1", "true", "yes" or "on" after trimming, in any letter case.
bool isTruthy(const QString& text);

}  // namespace meeting_transcription_delivery_mode

}  // namespace orvane
