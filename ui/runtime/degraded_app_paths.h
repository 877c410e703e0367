#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/src/ports/app_paths.h"

namespace orvane {

// The throw-away folder layout of a start whose real folders are unknown: a private folder
// "orvane-degraded-…" in the system's temporary folder is the application-data folder, with
// "recordings", "collection" and "meeting-upload" inside. The runtime blocks the window, so
// nothing the user keeps is written here; the folder is left in place at quit.
class DegradedAppPaths final : public AppPaths {
 public:
  // Creates the folder (0700). Never throws: when the folder cannot be made, a fresh name is
  // kept and ensureDirectories() fails with the reason.
  DegradedAppPaths();

  QString appDataDir() const override { return root_; }
  QString recordingsDir() const override { return root_ + QStringLiteral("/recordings"); }
  QString collectionTempDir() const override { return root_ + QStringLiteral("/collection"); }
  QString meetingUploadTempDir() const override {
    return root_ + QStringLiteral("/meeting-upload");
  }

  QCoro::Task<void> ensureDirectories() override;

 private:
  QString root_;
};

}  // namespace orvane
