#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <variant>

#include "core/src/ports/capture_completion.h"
#include "core/src/ports/overlay_agent_answer.h"
#include "core/src/ports/port_enums.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// The overlay is not shown.
struct OverlayHidden {
  bool operator==(const OverlayHidden&) const = default;
};

// A recording runs, optionally with a notice that concerns it while it goes on (the cloud
// recognition of a dictation broke off). Equal by mode and notice.
struct OverlayListening {
  RecordingMode mode = RecordingMode::singleSpeaker;
  std::optional<LocalizedMessage> notice = std::nullopt;
  bool operator==(const OverlayListening&) const = default;
};

// A meeting is paused. Equal by type.
struct OverlayPaused {
  RecordingMode mode = RecordingMode::multiSpeaker;
  bool operator==(const OverlayPaused&) const { return true; }
};

// Work is processed: a dictation or a quick capture (single speaker), optionally with a
// message ("memoUnderstanding"), or a finished meeting being transcribed (multi speaker).
// Equal by mode and message.
struct OverlayProcessing {
  RecordingMode mode = RecordingMode::singleSpeaker;
  std::optional<LocalizedMessage> message;
  bool operator==(const OverlayProcessing&) const = default;
};

// The recognised draft while it is polished. Equal by text.
struct OverlayDraft {
  QString text;
  RecordingMode mode = RecordingMode::singleSpeaker;
  bool operator==(const OverlayDraft& other) const { return text == other.text; }
};

// What finished, said in the overlay's own words: a title and a line under it.
struct OverlayNotice {
  LocalizedMessage title;
  LocalizedMessage detail;
  bool operator==(const OverlayNotice&) const = default;
};

// The text was delivered; or, with a notice, other work finished that the overlay announces
// instead (a meeting was transcribed).
struct OverlayInserted {
  std::optional<OverlayNotice> notice = std::nullopt;
  bool operator==(const OverlayInserted&) const = default;
};

// A quick capture or an agent action created an entry. Equal only to itself: showing the same
// completion again is a new presentation.
struct OverlayCaptureCompleted {
  std::shared_ptr<const CaptureCompletion> completion;
  bool operator==(const OverlayCaptureCompleted& other) const {
    return completion == other.completion;
  }
};

// A failure or a short notice ("uiCopied"). Equal by message.
struct OverlayFailed {
  LocalizedMessage message;
  bool operator==(const OverlayFailed&) const = default;
};

// An agent answer card, as the overlay shows it. Equal only to itself.
struct OverlayAnswer {
  std::shared_ptr<const OverlayAgentAnswer> answer;
  bool operator==(const OverlayAnswer& other) const { return answer == other.answer; }
};

// What the floating overlay shows.
using OverlayState =
    std::variant<OverlayHidden, OverlayListening, OverlayPaused, OverlayProcessing, OverlayDraft,
                 OverlayInserted, OverlayCaptureCompleted, OverlayFailed, OverlayAnswer>;

// Convenience constructors for the identity-compared members.
OverlayState overlayCaptureCompleted(CaptureCompletion completion);
OverlayState overlayAnswer(OverlayAgentAnswer answer);

// The text the overlay shows: a failure's message, a processing message, a notice of a running
// recording and the detail of a finished one resolved with `lookup`, a completion's title, a
// draft's text; none for every other member.
std::optional<QString> displayText(const OverlayState& state, const LocalizedLookup& lookup);
// "OverlayState.hidden", "OverlayState.draft(3 chars, singleSpeaker)", ...
QString toString(const OverlayState& state);
// Failed, inserted and capture completed: the states that hide by themselves.
bool isTerminal(const OverlayState& state);

}  // namespace orvane
