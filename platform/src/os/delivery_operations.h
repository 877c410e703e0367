#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane::platform {

// The system operations a delivery uses, each run on the main thread.
struct DeliveryOperations {
  // Writes the clipboard; `onRead` is called each time another client reads what was written.
  // False when the clipboard refused the text.
  std::function<bool(const QString& text, std::function<void()> onRead)> writeClipboard;
  // Whether synthetic input may be sent at all.
  std::function<bool()> injectionAllowed;
  // Whether synthetic keys cannot reach the application in front (the answer is then
  // "unconfirmed" and the text stays on the clipboard).
  std::function<bool()> secureInputActive;
  std::function<std::optional<QString>()> frontmostAppId;
  // Sends the paste chord, after key-ups of the held modifiers when asked; false when a key could
  // not be sent. A target that pastes another selection than the clipboard is offered `text`
  // there first, `onRead` running at each read as for writeClipboard.
  std::function<bool(const QString& text, bool releaseHeldModifiers, std::function<void()> onRead)>
      injectPaste;
};

}  // namespace orvane::platform
