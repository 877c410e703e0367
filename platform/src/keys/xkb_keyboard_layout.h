#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/src/keys/keyboard_layout.h"

struct xkb_keymap;
struct xkb_state;
struct xcb_connection_t;

namespace orvane::platform {

// A keyboard layout read through xkbcommon: the keymap of the X server's core keyboard in the
// application, one compiled from rule names in tests.
class XkbKeyboardLayout final : public KeyboardLayout {
 public:
  // The rule names (RMLVO) a keymap is compiled from; empty names take xkbcommon's defaults.
  struct Names {
    QString rules;
    QString model;
    QString layout;
    QString variant;
    QString options;
  };

  // Nothing when xkbcommon cannot compile the names.
  static std::unique_ptr<XkbKeyboardLayout> fromNames(const Names& names);
  // The core keyboard of the server behind `connection`, in the layout group now in effect;
  // nothing when the server has no usable XKB extension.
  static std::unique_ptr<XkbKeyboardLayout> fromX11(xcb_connection_t* connection);

  ~XkbKeyboardLayout() override;
  XkbKeyboardLayout(const XkbKeyboardLayout&) = delete;
  XkbKeyboardLayout& operator=(const XkbKeyboardLayout&) = delete;

  std::optional<QString> typedText(std::int64_t virtualKeyCode) const override;

  // The keymap's keycode for an XKB key name (aliases resolved), or nothing.
  std::optional<std::uint32_t> keycode(QStringView xkbName) const;
  // The key name of a keycode, or nothing when the keymap has no such key.
  std::optional<QString> keyName(std::uint32_t keycode) const;

 private:
  XkbKeyboardLayout(xkb_keymap* keymap, xkb_state* state);

  xkb_keymap* keymap_;
  xkb_state* state_;
};

}  // namespace orvane::platform
