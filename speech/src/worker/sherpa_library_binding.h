#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "speech/src/worker/sherpa_onnx_library.h"

namespace orvane {

// Binds the speech library for the recognition worker: from the library file in `folder`
// when one is given (again refused unless sherpaLibraryDistrust passes, since the folder
// could have changed since the application checked it), else the bundled library. Logs the
// resolved file on "orvane.asr". Throws SherpaLibraryError.
std::shared_ptr<const SherpaOnnxLibrary> bindSherpaLibrary(const std::optional<QString>& folder);

}  // namespace orvane
