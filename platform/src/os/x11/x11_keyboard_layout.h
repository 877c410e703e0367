#pragma once

#include <QByteArray>
#include <QObject>
#include <cstdint>
#include <memory>

#include "platform/src/keys/keyboard_layout.h"

struct xcb_connection_t;
class QSocketNotifier;

namespace orvane::platform {

class XkbKeyboardLayout;

// The layout the X server's core keyboard has now, read through xkbcommon on a connection of
// its own. The keymap is read when first needed and read again after the server announces a
// new keymap (setxkbmap, another keyboard) or another layout group; `changed` then tells that
// key labels may read differently. Main thread only.
class X11KeyboardLayout final : public QObject, public KeyboardLayout {
  Q_OBJECT

 public:
  // None when the display cannot be opened or has no usable XKB extension. An empty name
  // means $DISPLAY.
  static std::unique_ptr<X11KeyboardLayout> open(const QByteArray& displayName = {});
  ~X11KeyboardLayout() override;
  X11KeyboardLayout(const X11KeyboardLayout&) = delete;
  X11KeyboardLayout& operator=(const X11KeyboardLayout&) = delete;

  // Nothing when the server is gone or its keymap cannot be read.
  std::optional<QString> typedText(std::int64_t virtualKeyCode) const override;

 signals:
  // Once per burst of keyboard notices, after the event loop got them all.
  void changed();

 private:
  X11KeyboardLayout(xcb_connection_t* connection, std::uint8_t firstEvent);

  // Reads every event queued on the connection.
  void readEvents();
  void postChange();
  const XkbKeyboardLayout* current() const;

  xcb_connection_t* connection_;
  std::uint8_t firstEvent_;
  QSocketNotifier* notifier_ = nullptr;
  mutable std::unique_ptr<XkbKeyboardLayout> layout_;
  mutable bool stale_ = true;
  bool changePosted_ = false;
};

}  // namespace orvane::platform
