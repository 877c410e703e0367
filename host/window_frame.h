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

// The frame to use on these screens: kept when it meets one of them; otherwise moved (its size
// kept, shrunk to fit) to the centre of the primary screen's available area.
QRect placeOnScreens(const QRect& frame, const QList<QRect>& availableScreens,
                     const QRect& primaryAvailable);

}  // namespace orvane::window_frame
