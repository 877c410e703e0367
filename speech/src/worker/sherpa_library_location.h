#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <optional>

namespace orvane {

// File name of the speech library's C API inside a library folder. The ONNX runtime it needs
// lies beside it and is found through the library's own run path.
inline constexpr char kSherpaLibraryFileName[] = "libsherpa-onnx-c-api.so";
inline constexpr char kOnnxRuntimeFileName[] = "libonnxruntime.so";

// The library file inside `folder`.
QString sherpaLibraryFileIn(const QString& folder);

// The library shipped with the application: lib/ beside the folder of the running program
// (bin/ or libexec/), as in the build tree and the installed layout.
QString bundledSherpaLibraryFile();

// Why the library file may not be loaded from a folder the user named, or none when it may:
// it must be a regular file owned by the user or by root and writable by nobody else.
// Otherwise anyone who can write there could run code in the application.
std::optional<QString> sherpaLibraryDistrust(const QString& file);

// Why code may not be loaded from the library folder the user named, or none when it may: the
// folder must be owned by the user or by root and writable by nobody else (or anyone could put
// a library there), and the C API file and the ONNX runtime beside it, which the C API loads
// from the same folder, must pass sherpaLibraryDistrust (the runtime only when it is there).
std::optional<QString> sherpaLibraryFolderDistrust(const QString& folder);

// The speech library folder from "LUMETH_SHERPA_LIB_DIR", trimmed, when it is set, not blank
// and passes sherpaLibraryFolderDistrust; otherwise none (the bundled library).
// Logs the choice on "orvane.asr".
std::optional<QString> resolveSherpaLibraryDir(const QProcessEnvironment& environment);

}  // namespace orvane
