#pragma once

#include <QString>
#include <optional>

namespace orvane::platform {

// Keeps the Fn key from reaching the session in the first moment of a launch, before the
// shortcut watch exists. On X11 no Fn key event ever reaches the server (the keyboard handles
// Fn itself), so there is nothing to swallow: starting installs nothing.
class FnPreflightSuppressor {
 public:
  // `autoStopAfterSeconds`: none means no automatic stop.
  void start(std::optional<double> autoStopAfterSeconds);
  void stop();
  bool isInstalled() const { return false; }
};

// Restores the user's system setting for the Fn key from a backup. Linux has no such setting:
// nothing is read, restored or run.
struct FnSystemBehaviorMigration {
  static void runIfNeeded(const QString& appSupportFolderName);
};

}  // namespace orvane::platform
