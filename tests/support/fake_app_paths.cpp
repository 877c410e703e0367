#include "tests/support/fake_app_paths.h"

#include <QDir>

namespace orvane::test {

FakeAppPaths::FakeAppPaths() : root_(QDir::tempPath() + QStringLiteral("/orvane-test-XXXXXX")) {}

QCoro::Task<void> FakeAppPaths::ensureDirectories() {
  ++ensureDirectoriesCalls;
  co_await ensureDirectoriesOutcome.pass();
  for (const auto& dir :
       {appDataDir(), recordingsDir(), collectionTempDir(), meetingUploadTempDir()})
    QDir().mkpath(dir);
}

}  // namespace orvane::test
