#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <optional>

namespace orvane::window_frame {

// The preference under which the main window's frame is kept.
inline constexpr QLatin1String kMainFrameKey{"NSWindow Frame main"};

// "x y width height": the window's frame without decorations, in screen coordinates.
QString format(const QRect& frame);
// None for blank or malformed text and for a frame without area.
std::optional<QRect> parse(const QString& text);

// The frame to use on these screens' available areas: on the screen that shows the most of it,
// moved by as little as it takes to lie whole in that area (a frame saved on a larger screen);
// on none of them, moved to the centre of the primary screen's area. Its size is kept, shrunk
// to the area where it is larger. The window manager's frame around it is placed later, once it
// is known.
QRect placeOnScreens(const QRect& frame, const QList<QRect>& availableScreens,
                     const QRect& primaryAvailable);

}  // namespace orvane::window_frame
