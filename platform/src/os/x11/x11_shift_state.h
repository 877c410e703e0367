#pragma once

#include <QByteArray>

namespace orvane::platform {

// Whether the X server's keyboard state has Shift down right now, on the display named (the
// one of $DISPLAY when empty); false when no display can be opened.
bool x11ShiftHeld(const QByteArray& displayName = {});

}  // namespace orvane::platform
