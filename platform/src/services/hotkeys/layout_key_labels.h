#pragma once

#include <memory>

#include "platform/src/services/hotkeys/key_labels.h"

namespace orvane::platform {

class KeyboardLayout;

// The labels of the user's keyboard layout, as the legacy hot-key methods answer them: the
// fixed names of the special keys, what the layout types on an ordinary key, and "Key " with
// the key's number when the layout types nothing there (or no layout could be read).
class LayoutKeyLabels final : public KeyLabels {
  Q_OBJECT

 public:
  // `layout` may be null: no keyboard layout is known.
  explicit LayoutKeyLabels(std::shared_ptr<const KeyboardLayout> layout, QObject* parent = nullptr);

  QString label(const QString& key) override;

 private:
  std::shared_ptr<const KeyboardLayout> layout_;
};

}  // namespace orvane::platform
