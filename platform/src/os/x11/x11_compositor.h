#pragma once

#include <optional>

namespace orvane::platform {

// Whether a compositing manager owns "_NET_WM_CM_S<screen>" on the application's X display;
// none when the application does not run on X11.
std::optional<bool> x11CompositorRunning();

}  // namespace orvane::platform
