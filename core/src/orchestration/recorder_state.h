#pragma once

#include <QString>
#include <variant>

#include "core/src/ports/port_enums.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// Nothing is recorded or processed.
struct RecorderIdle {
  bool operator==(const RecorderIdle&) const = default;
};

// A recording runs.
struct RecorderRecording {
  RecordingMode mode = RecordingMode::singleSpeaker;
  bool operator==(const RecorderRecording&) const = default;
};

// A meeting recording is paused.
struct RecorderPaused {
  RecordingMode mode = RecordingMode::multiSpeaker;
  bool operator==(const RecorderPaused&) const = default;
};

// A dictation or quick capture is being started or processed.
struct RecorderProcessing {
  RecordingMode mode = RecordingMode::singleSpeaker;
  bool operator==(const RecorderProcessing&) const = default;
};

// Recording could not start (the microphone permission is missing).
struct RecorderFailed {
  LocalizedMessage message;
  bool operator==(const RecorderFailed&) const = default;
};

// What the recorder does, as the screens and the status-bar icon show it.
using RecorderState = std::variant<RecorderIdle, RecorderRecording, RecorderPaused,
                                   RecorderProcessing, RecorderFailed>;

// Recording, paused or processing.
bool isActiveWork(const RecorderState& state);
// English label for diagnostics: "idle", "recording Voice Input", "paused Meeting", ...
QString diagnosticLabel(const RecorderState& state);
// "RecorderState.idle", "RecorderState.recording(singleSpeaker)", ...
QString toString(const RecorderState& state);
// The status-bar symbol: "waveform", "record.circle.fill", ...
QString menuBarIconName(const RecorderState& state);

}  // namespace orvane
