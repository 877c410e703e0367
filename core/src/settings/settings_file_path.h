#pragma once

#include <QString>

namespace orvane {

// The path of "settings.json" in the application-data folder.
QString settingsFilePathIn(const QString& appDataDir);

}  // namespace orvane
