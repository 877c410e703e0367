/*
 * Turns the choice of a library folder into a loaded speech library. The path is resolved through
 * symbolic links first, a folder named by the caller is then checked, and only after that is the
 * file opened and its version logged. A failed step throws, so the later ones do not run.
 */
#include "speech/src/worker/sherpa_library_binding.h"

#include <QFileInfo>

#include "core/src/util/logger.h"
#include "speech/src/worker/sherpa_library_error.h"
#include "speech/src/worker/sherpa_library_location.h"

namespace orvane {

std::shared_ptr<const SherpaOnnxLibrary> bindSherpaLibrary(const std::optional<QString>& folder) {
  QString file = folder ? sherpaLibraryFileIn(*folder) : bundledSherpaLibraryFile();
  // The canonical path is empty when the file does not exist, so the error below has to quote the
  // unresolved one.
  const QString resolved = QFileInfo(file).canonicalFilePath();
  if (resolved.isEmpty())
    throw SherpaLibraryError(file + QStringLiteral(": no such file"));
  if (folder) {
    // The folder of the file that is loaded: the runtime it needs is looked up there.
    if (auto distrust = sherpaLibraryFolderDistrust(QFileInfo(resolved).absolutePath()))
      throw SherpaLibraryError(*distrust);
  }
  auto library = SherpaOnnxLibrary::load(resolved);
  Logger(QStringLiteral("orvane.asr"))
      .info(QStringLiteral("Lumeth NativeZEPH: sherpa-onnx %1 bound from %2")
                .arg(library->version(), resolved));
  return library;
}

}  // namespace orvane
