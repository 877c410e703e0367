/*
 * Answers label requests by passing the key and the held layout, as a raw pointer that may be
 * null, to the shared static label function.
 */
#include "platform/src/services/hotkeys/layout_key_labels.h"

#include "platform/src/hotkeys/orvane_key_labels.h"
#include "platform/src/keys/keyboard_layout.h"

namespace orvane::platform {

LayoutKeyLabels::LayoutKeyLabels(std::shared_ptr<const KeyboardLayout> layout, QObject* parent)
    : KeyLabels(parent), layout_(std::move(layout)) {}

QString LayoutKeyLabels::label(const QString& key) {
  return OrvaneKeyLabels::label(key, layout_.get());
}

}  // namespace orvane::platform
