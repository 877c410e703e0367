#include "tests/support/fake_app_paths.h"

#include <QDir>

#include "core/src/util/private_directories.h"

namespace orvane::test {

FakeAppPaths::FakeAppPaths() : root_(QDir::tempPath() + QStringLiteral("/orvane-test-XXXXXX")) {}

QCoro::Task<void> FakeAppPaths::ensureDirectories() {
  ++ensureDirectoriesCalls;
  co_await ensureDirectoriesOutcome.pass();
  // Private, as the application's own folders are: the audio tools write only into those.
  for (const auto& dir :
       {appDataDir(), recordingsDir(), collectionTempDir(), meetingUploadTempDir()})
    createPrivateDirectories(dir);
}

}  // namespace orvane::test
