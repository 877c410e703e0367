#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>
#include <span>

#include "engine/plugins/engine_plugins_export.h"

namespace orvane::engine {

// The frame a window manager announces around a window's client area, from the four values of
// the window's frame-extents property (left, right, top, bottom): empty for an undecorated
// window, none (not announced) unless there are four and each fits a side.
ORVANE_ENGINE_PLUGINS_EXPORT std::optional<QMargins> frameMarginsFromExtents(
    std::span<const long> extents);

// Where the client area of size `clientSize` goes for its frame, the client area grown by the
// window manager's `frameMargins` (none before it has framed the window), to be centred in
// `available`. A frame larger than the area keeps its top-left corner, and so its title bar,
// inside it.
ORVANE_ENGINE_PLUGINS_EXPORT QPoint centredClientPosition(QSize clientSize, QMargins frameMargins,
                                                          QRect available);

// Where the client area of `client` goes so that its frame, the client area grown by the window
// manager's `frameMargins`, lies whole in `available`: moved by as little as that takes, its size
// kept. Where the frame is larger than the area it lies against the area's left and top edges,
// so that its title bar, with the window's own buttons, stays on the screen.
ORVANE_ENGINE_PLUGINS_EXPORT QPoint keptClientPosition(QRect client, QMargins frameMargins,
                                                       QRect available);

// The client size and the minimum size of a window asked for `wanted` at least `minimum`, on a
// screen whose available area (without panels) is `available`, framed by `frameMargins`: each
// side of the size at most the room the area leaves for the client area, never below the
// minimum. The minimum keeps its value unless the room is smaller still; then it shrinks to the
// room, so that no part of the window has to lie beyond the screen.
struct FittedWindowSize {
  QSize size;
  QSize minimum;
  bool operator==(const FittedWindowSize&) const = default;
};
ORVANE_ENGINE_PLUGINS_EXPORT FittedWindowSize fittedToArea(QSize wanted, QSize minimum,
                                                           QMargins frameMargins, QRect available);

}  // namespace orvane::engine
