#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace orvane {

// The methods the native side declares, with the contract version it reported. An undeclared
// set (an empty answer, or a host without the "capabilities" method) supports nothing.
struct PlatformCapabilities {
  std::int64_t version = 0;
  QSet<QString> methods;
  bool declared = false;

  bool operator==(const PlatformCapabilities&) const = default;

  bool supports(const QString& method) const { return supportsAll({method}); }
  // False whenever the set is undeclared; otherwise whether every name is declared (so true
  // for no names).
  bool supportsAll(const QStringList& names) const {
    if (!declared)
      return false;
    for (const QString& name : names) {
      if (!methods.contains(name))
        return false;
    }
    return true;
  }

  // "PlatformCapabilities(v2, 59 methods)" or "PlatformCapabilities(v1, undeclared/v1-baseline)".
  QString toString() const {
    return QStringLiteral("PlatformCapabilities(v%1, %2)")
        .arg(version)
        .arg(declared ? QStringLiteral("%1 methods").arg(methods.size())
                      : QStringLiteral("undeclared/v1-baseline"));
  }
};

}  // namespace orvane
