#pragma once

#include <QCoroTask>
#include <QString>

namespace orvane {

// The application's four folders, as absolute paths.
class AppPaths {
 public:
  virtual ~AppPaths() = default;

  virtual QString appDataDir() const = 0;
  virtual QString recordingsDir() const = 0;
  virtual QString collectionTempDir() const = 0;
  virtual QString meetingUploadTempDir() const = 0;

  // Creates the four folders when they are missing.
  virtual QCoro::Task<void> ensureDirectories() = 0;
};

}  // namespace orvane
