#include "ui/runtime/degraded_app_paths.h"

#include <QDir>
#include <QUuid>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"

namespace orvane {

DegradedAppPaths::DegradedAppPaths() {
  const QString prefix = QDir::tempPath() + QStringLiteral("/orvane-degraded-");
  QTemporaryDir folder(prefix + QStringLiteral("XXXXXX"));
  if (!folder.isValid()) {
    // A name of its own; ensureDirectories() then reports why the folder cannot be made.
    root_ = prefix + QUuid::createUuid().toString(QUuid::Id128).left(12);
    return;
  }
  // Kept at quit: the temporary-folder object only chose the name and made it 0700.
  folder.setAutoRemove(false);
  root_ = folder.path();
}

QCoro::Task<void> DegradedAppPaths::ensureDirectories() {
  for (const QString& folder :
       {root_, recordingsDir(), collectionTempDir(), meetingUploadTempDir()})
    createPrivateDirectories(folder);
  co_return;
}

}  // namespace orvane
