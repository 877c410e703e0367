#pragma once

#include <functional>

typedef struct _XDisplay Display;

namespace orvane::platform {

// Runs `requests` on `display` and answers the code of the first X error they caused, 0 for
// none. Xlib reports errors through one process-wide handler, which is swapped for the length of
// the call (on the main thread, where every Xlib connection of ours is used).
int x11FirstError(Display* display, const std::function<void()>& requests);

}  // namespace orvane::platform
