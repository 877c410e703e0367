/*
 * Adds a slash only when the folder lacks a trailing one; an empty folder gives "/settings.json".
 */
#include "core/src/settings/settings_file_path.h"

namespace orvane {

QString settingsFilePathIn(const QString& appDataDir) {
  return appDataDir.endsWith(QLatin1Char('/')) ? appDataDir + QStringLiteral("settings.json")
                                               : appDataDir + QStringLiteral("/settings.json");
}

}  // namespace orvane
