#pragma once

namespace orvane {

// Whether the desktop composites translucent top-level windows (their shadows and rounded
// corners show what lies beneath). On X11 that needs a running compositing manager; without
// one the transparent pixels of a window show black, so popups fall back to an opaque shape.
bool translucentWindowsComposited();

}  // namespace orvane
