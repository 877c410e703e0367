#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The application build as shown in diagnostics. Missing or blank texts read "unknown"; the
// commit is not recorded in builds and is always "unknown".
struct BuildInfo {
  QString version = QStringLiteral("unknown");
  QString build = QStringLiteral("unknown");
  QString commit = QStringLiteral("unknown");

  bool operator==(const BuildInfo&) const = default;

  // Trims both texts; none or blank gives "unknown".
  static BuildInfo of(const std::optional<QString>& version, const std::optional<QString>& build);

  // "Version <version> (<build>), commit <commit>".
  QString displayLine() const;
  QString toString() const { return displayLine(); }
};

}  // namespace orvane
