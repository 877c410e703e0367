#pragma once

#include <QRect>
#include <optional>

namespace orvane::platform {

// Where the session's focused window is, in Qt's screen coordinates: the window manager's
// active window, else the window that has the input focus. None off X11, when no window has the
// focus, or when the window went away while it was asked about.
std::optional<QRect> x11FocusedWindowFrame();

}  // namespace orvane::platform
