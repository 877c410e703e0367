#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include "engine/plugins/engine_plugins_export.h"

namespace orvane::engine {

// Where the frame of a window with a client area of `clientSize` goes to be centred in
// `available`: the frame is the client area grown by the window manager's `frameMargins` (none
// before it has framed the window). A frame larger than the area keeps its top-left corner, and
// so its title bar, inside it.
ORVANE_ENGINE_PLUGINS_EXPORT QPoint centredFramePosition(QSize clientSize, QMargins frameMargins,
                                                         QRect available);

}  // namespace orvane::engine
