#pragma once

#include <QIcon>
#include <QString>

namespace orvane::platform {

// The symbol shown when the requested one is unknown: the recording symbol while recording,
// else the waveform.
QString statusSymbolFor(const QString& requested, bool recording);
// Whether a monochrome icon is bundled for the symbol name.
bool hasStatusSymbol(const QString& name);
// The bundled monochrome icon, light on a dark panel and dark on a light one.
QIcon statusSymbolIcon(const QString& name, bool dark);

}  // namespace orvane::platform
