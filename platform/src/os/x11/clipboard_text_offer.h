#pragma once

#include <QClipboard>
#include <QString>
#include <functional>

namespace orvane::platform {

// Puts `text` on the CLIPBOARD selection (or `selection`) through QClipboard, as the text this
// process owns; `onRead` runs each time the text is fetched from it (another client's selection
// request). The previous content is gone. False when the selection did not take the text.
bool offerClipboardText(const QString& text, std::function<void()> onRead,
                        QClipboard::Mode selection = QClipboard::Clipboard);

}  // namespace orvane::platform
