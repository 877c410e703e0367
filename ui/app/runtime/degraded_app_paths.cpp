#include "ui/app/runtime/degraded_app_paths.h"

#include <QDir>

#include "core/src/util/file_io_exception.h"
#include "core/src/util/private_directories.h"

namespace orvane {

DegradedAppPaths::DegradedAppPaths() {
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/orvane-degraded-XXXXXX"));
  if (!folder.isValid())
    throw FileIoException(QStringLiteral("could not create the degraded folder: ") +
                          folder.errorString());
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
