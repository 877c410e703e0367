/*
 * Builds the version details shown in diagnostics. Version and build pass through one helper,
 * which maps a missing, empty or whitespace-only text to the same placeholder, while the commit
 * keeps its default.
 */
#include "core/src/diagnostics/build_info.h"

namespace orvane {

namespace {

QString orUnknown(const std::optional<QString>& text) {
  const QString trimmed = text.value_or(QString()).trimmed();
  return trimmed.isEmpty() ? QStringLiteral("unknown") : trimmed;
}

}  // namespace

BuildInfo BuildInfo::of(const std::optional<QString>& version,
                        const std::optional<QString>& build) {
  BuildInfo info;
  info.version = orUnknown(version);
  info.build = orUnknown(build);
  return info;
}

QString BuildInfo::displayLine() const {
  return QStringLiteral("Version ") + version + QStringLiteral(" (") + build +
         QStringLiteral("), commit ") + commit;
}

}  // namespace orvane
