#pragma once

#include <QString>
#include <QStringList>

namespace orvane {

// The application's read-only data folder (fonts, symbols, images): share/orvane beside the
// program's folder, as both the build tree and an installation lay it out.
QString defaultAssetFolder();

// Registers the font files of <assetFolder>/fonts with the application's font database, unless
// the interface's families are known already. Answers the families now available.
QStringList ensureApplicationFonts(const QString& assetFolder);

}  // namespace orvane
