#pragma once

#include <QString>
#include <optional>

#include "core/src/ports/foreground_app.h"

namespace orvane {

// What the scene detector knows of the application in front: a blank name is no name.
struct ForegroundAppContext {
  std::optional<QString> appId;
  std::optional<QString> displayName;
  bool isConsole = false;

  static ForegroundAppContext of(const std::optional<ForegroundApp>& app);
  QString toString() const;

  bool operator==(const ForegroundAppContext&) const = default;
};

}  // namespace orvane
