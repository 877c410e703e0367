#pragma once

#include <QString>
#include <optional>

#include "core/src/util/localized_message.h"

namespace orvane {

// How a message shown to the person is kept in a record's text field (a transcription's or
// minutes' error), so that the screens can say it again later in the language of the moment:
// a literal message as its text, a message without arguments as its key, and a message with
// arguments as a small JSON object: {"key": "uiTimedOut", "args": {"operationName": {"key":
// "uiVoiceInputTranscription"}}}. An argument is a text, a number, or a nested message (an
// object with "key" and "args", or with "text" for a literal). Older records hold only keys
// and plain texts, which keep reading as before.
QString storedMessageText(const LocalizedMessage& message);

// The keyed message of a text that storedMessageText wrote for a message with arguments; none
// for every other text (empty, a key, a plain text, a malformed object).
std::optional<LocalizedMessage> parseStoredMessage(const QString& text);

}  // namespace orvane
