/*
 * Reads what keys type from an xkbcommon keymap and its state. Two factories build the pair, from
 * rule names or from the X server's core keyboard, and hand it to an object that owns both
 * references. typedText then goes from virtual key code to XKB name through KeyTable, on to a
 * keycode through the keymap, and last to the symbol in the layout the state selects. A step that
 * fails ends the path with null or nothing.
 */
#include "platform/src/keys/xkb_keyboard_layout.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include <array>

#include "platform/src/keys/key_table.h"

namespace orvane::platform {
namespace {

struct ContextUnref {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
using Context = std::unique_ptr<xkb_context, ContextUnref>;

// The factories drop their context on return; a keymap holds its own reference to it.
Context newContext() {
  return Context(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
}

}  // namespace

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const Names& names) {
  const Context context = newContext();
  if (!context)
    return nullptr;
  // These named arrays keep the UTF-8 bytes alive until the keymap is compiled, since ruleNames
  // only holds pointers into them.
  const QByteArray rules = names.rules.toUtf8();
  const QByteArray model = names.model.toUtf8();
  const QByteArray layout = names.layout.toUtf8();
  const QByteArray variant = names.variant.toUtf8();
  const QByteArray options = names.options.toUtf8();
  // xkbcommon reads a null name as "use the default", an empty one as empty.
  const auto orDefault = [](const QByteArray& name) {
    return name.isEmpty() ? nullptr : name.constData();
  };
  const xkb_rule_names ruleNames{orDefault(rules), orDefault(model), orDefault(layout),
                                 orDefault(variant), orDefault(options)};
  xkb_keymap* keymap =
      xkb_keymap_new_from_names(context.get(), &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap)
    return nullptr;
  xkb_state* state = xkb_state_new(keymap);
  if (!state) {
    // No object owns the keymap yet, so its reference has to be dropped by hand.
    xkb_keymap_unref(keymap);
    return nullptr;
  }
  return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(keymap, state));
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromX11(xcb_connection_t* connection) {
  if (!connection)
    return nullptr;
  // Must come before the other xkb_x11 calls on this connection; the null arguments decline the
  // negotiated version and the event and error bases.
  if (!xkb_x11_setup_xkb_extension(
          connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
    return nullptr;
  const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
  if (device < 0)
    return nullptr;
  const Context context = newContext();
  if (!context)
    return nullptr;
  xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                      XKB_KEYMAP_COMPILE_NO_FLAGS);
  if (!keymap)
    return nullptr;
  // The server's state carries the layout group the user has selected.
  xkb_state* state = xkb_x11_state_new_from_device(keymap, connection, device);
  if (!state) {
    xkb_keymap_unref(keymap);
    return nullptr;
  }
  return std::unique_ptr<XkbKeyboardLayout>(new XkbKeyboardLayout(keymap, state));
}

// Takes over the caller's references to both; the destructor releases them.
XkbKeyboardLayout::XkbKeyboardLayout(xkb_keymap* keymap, xkb_state* state)
    : keymap_(keymap), state_(state) {}

XkbKeyboardLayout::~XkbKeyboardLayout() {
  xkb_state_unref(state_);
  xkb_keymap_unref(keymap_);
}

std::optional<QString> XkbKeyboardLayout::typedText(std::int64_t virtualKeyCode) const {
  const auto name = KeyTable::xkbName(virtualKeyCode);
  if (!name)
    return std::nullopt;
  const auto code = keycode(*name);
  if (!code)
    return std::nullopt;
  // The key's own layout (a key with fewer groups wraps), at its first level.
  const xkb_layout_index_t layout = xkb_state_key_get_layout(state_, *code);
  if (layout == XKB_LAYOUT_INVALID)
    return std::nullopt;
  // Will point into the keymap's own storage, so it is not freed here.
  const xkb_keysym_t* symbols = nullptr;
  const int count = xkb_keymap_key_get_syms_by_level(keymap_, *code, layout, 0, &symbols);
  if (count <= 0)
    return std::nullopt;
  std::array<char, 64> utf8{};
  // Only the first symbol of the level is converted. For "é" the result is 3, two UTF-8 bytes plus
  // the NUL, so the string is built from 2 bytes; the -1 of a buffer too small is caught below
  // too.
  const int written = xkb_keysym_to_utf8(symbols[0], utf8.data(), utf8.size());
  if (written <= 1)  // the count includes the terminating NUL; 0 means no character
    return std::nullopt;
  return QString::fromUtf8(utf8.data(), written - 1);
}

std::optional<std::uint32_t> XkbKeyboardLayout::keycode(QStringView xkbName) const {
  // The copy supplies the NUL-terminated string the C call needs, which a QStringView does not
  // promise.
  const QByteArray name = xkbName.toUtf8();
  const xkb_keycode_t code = xkb_keymap_key_by_name(keymap_, name.constData());
  if (code == XKB_KEYCODE_INVALID)
    return std::nullopt;
  return code;
}

std::optional<QString> XkbKeyboardLayout::keyName(std::uint32_t keycode) const {
  const char* name = xkb_keymap_key_get_name(keymap_, keycode);
  if (!name)
    return std::nullopt;
  return QString::fromUtf8(name);
}

}  // namespace orvane::platform
