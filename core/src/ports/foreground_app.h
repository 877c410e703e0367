#pragma once

#include <QString>
#include <optional>

namespace orvane {

// The application in front. `isConsole` marks a terminal, which gets its own paste keys.
struct ForegroundApp {
  std::optional<QString> appId;
  QString name;
  bool isConsole = false;

  bool operator==(const ForegroundApp&) const = default;
};

}  // namespace orvane
