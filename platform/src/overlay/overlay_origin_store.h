#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>
#include <vector>

namespace orvane::platform {

class NativePreferences;

// The panel's remembered origin in the native preferences, as text "{x, y}". Any text that
// decode() accepts is read back; the value is replaced by every reported origin, never removed.
namespace overlay_origin_store {

inline const QString kKey = QStringLiteral("lumeth.overlay.origin.v1");

// "{x, y}" with each coordinate in its shortest form that reads back exactly.
QString encode(QPointF origin);
// Braces around two finite numbers separated by one comma; spaces and tabs (not line breaks)
// may surround the whole and each number.
std::optional<QPointF> decode(const QString& text);

void write(QPointF origin, NativePreferences& preferences);
// The decoded origin, clamped into the frame it overlaps most (or the fallback); none when
// nothing readable is stored.
std::optional<QPointF> read(const NativePreferences& preferences, QSizeF size,
                            const std::vector<QRectF>& visibleFrames,
                            const std::optional<QRectF>& fallback);

}  // namespace overlay_origin_store
}  // namespace orvane::platform
