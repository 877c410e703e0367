#pragma once

#include <QIcon>
#include <QString>

namespace orvane::platform {

// The symbol shown when the requested one is unknown: the recording symbol while recording,
// else the waveform.
QString statusSymbolFor(const QString& requested, bool recording);
// Whether an icon is drawn for the symbol name.
bool hasStatusSymbol(const QString& name);
// The icon of the symbol: a white glyph on a rounded tile of its own (dark; red while
// recording), like the application's mark. A tray panel may be light or dark whatever the
// application's appearance, so the icon brings its own background and reads on either.
QIcon statusSymbolIcon(const QString& name);

}  // namespace orvane::platform
