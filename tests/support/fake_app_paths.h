#pragma once

#include <QTemporaryDir>

#include "core/src/ports/app_paths.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// The four application folders inside a fresh temporary folder, removed with the fake: the
// folder itself holds the application data, with "recordings", "collection" and
// "meeting-upload" beneath it. Only ensureDirectories() creates the three subfolders.
class FakeAppPaths final : public AppPaths {
 public:
  FakeAppPaths();

  bool isValid() const { return root_.isValid(); }

  QString appDataDir() const override { return root_.path(); }
  QString recordingsDir() const override { return sub(QStringLiteral("recordings")); }
  QString collectionTempDir() const override { return sub(QStringLiteral("collection")); }
  QString meetingUploadTempDir() const override { return sub(QStringLiteral("meeting-upload")); }

  QCoro::Task<void> ensureDirectories() override;

  int ensureDirectoriesCalls = 0;
  FakeOutcome ensureDirectoriesOutcome;

 private:
  QString sub(const QString& name) const { return root_.filePath(name); }

  QTemporaryDir root_;
};

}  // namespace orvane::test
