/*
 * Locates the data folder and makes the interface's fonts available from it. Loading problems are
 * only logged, so start-up goes on with whatever families the font database has.
 */
#include "ui/kit/theme/asset_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontDatabase>
#include <algorithm>

#include "core/src/util/logger.h"
#include "ui/kit/theme/text_role.h"

namespace orvane {
namespace {

const Logger kLog(QStringLiteral("orvane.app.theme"));

}  // namespace

// The path is taken from the program's folder, not the working directory: a program in
// /opt/app/bin gives /opt/app/share/orvane.
QString defaultAssetFolder() {
  return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                         QStringLiteral("/../share/orvane"));
}

QStringList ensureApplicationFonts(const QString& assetFolder) {
  const QStringList wanted = {DsFonts::familyName(FontFamily::display),
                              DsFonts::familyName(FontFamily::mono)};
  QStringList known = QFontDatabase::families();
  // Captures known by reference, so the second call below tests the refreshed list.
  const auto allKnown = [&] {
    return std::all_of(wanted.begin(), wanted.end(),
                       [&](const QString& family) { return known.contains(family); });
  };
  if (allKnown())
    return known;
  const QDir fonts(QDir(assetFolder).filePath(QStringLiteral("fonts")));
  const QStringList files =
      fonts.entryList({QStringLiteral("*.ttf"), QStringLiteral("*.otf")}, QDir::Files, QDir::Name);
  for (const QString& file : files) {
    // A negative id means the file could not be registered; the loop goes on with the remaining
    // files.
    if (QFontDatabase::addApplicationFont(fonts.filePath(file)) < 0)
      kLog.warning(QStringLiteral("font file not loaded; text falls back to other faces: ") +
                   fonts.filePath(file));
  }
  // Read again because the first list predates the files just registered.
  known = QFontDatabase::families();
  if (!allKnown())
    kLog.warning(QStringLiteral("interface fonts missing in ") + fonts.path() +
                 QStringLiteral("; run scripts/install-ui-assets.sh"));
  return known;
}

}  // namespace orvane
