/*
 * Opens its own connection to the X server for a single question and closes it again, so the
 * answer depends on no display that other code holds.
 */
#include "platform/src/os/x11/x11_shift_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

namespace orvane::platform {

bool x11ShiftHeld(const QByteArray& displayName) {
  Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : displayName.constData());
  if (display == nullptr)
    return false;
  XkbStateRec state{};
  const bool read = XkbGetState(display, XkbUseCoreKbd, &state) == Success;
  XCloseDisplay(display);
  return read && (state.mods & ShiftMask) != 0;
}

}  // namespace orvane::platform
