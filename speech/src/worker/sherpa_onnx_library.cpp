/*
 * Opens the speech library at run time and fills a table of function pointers from it by symbol
 * name. The version function is bound and called first, and the remaining names are looked up only
 * once the version is known to be supported. Callers receive the object only when every lookup has
 * succeeded, so no pointer in its table is null.
 */
#include "speech/src/worker/sherpa_onnx_library.h"

#include <dlfcn.h>
#include <QFile>

#include "speech/src/worker/sherpa_library_error.h"

namespace orvane {

namespace {

// dlerror clears the message it returns, so this must be called once, straight after the failing
// call.
QString lastDlError() {
  const char* text = dlerror();
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown error");
}

template <typename Fn>
void bind(void* handle, const char* name, Fn& slot) {
  // Drops any older error, so that the text reported below belongs to this lookup.
  dlerror();
  void* symbol = dlsym(handle, name);
  if (!symbol)
    throw SherpaLibraryError(
        QStringLiteral("missing function %1: %2").arg(QString::fromLatin1(name), lastDlError()));
  slot = reinterpret_cast<Fn>(symbol);
}

}  // namespace

// Versions are compared as whole strings: 2.0.2 is refused although 2.0.3 is listed. Before adding
// one, check its struct layout against the pinned declarations.
const QStringList& SherpaOnnxLibrary::supportedVersions() {
  static const QStringList versions{QStringLiteral("1.13.8"), QStringLiteral("2.0.3")};
  return versions;
}

std::shared_ptr<const SherpaOnnxLibrary> SherpaOnnxLibrary::load(const QString& filePath) {
  // RTLD_NOW makes unresolved functions fail here rather than at their first call; RTLD_LOCAL
  // keeps the library's symbols from resolving references in libraries loaded later.
  void* handle = dlopen(QFile::encodeName(filePath).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle)
    throw SherpaLibraryError(lastDlError());

  std::shared_ptr<SherpaOnnxLibrary> library(new SherpaOnnxLibrary());
  library->filePath_ = filePath;
  SherpaOnnxFunctions& api = library->api_;
  // The version comes first: every other function depends on the layout it implies.
  bind(handle, "SherpaOnnxGetVersionStr", api.getVersionStr);
  const char* version = api.getVersionStr();
  // A null version becomes an empty string, which is not in the list and is therefore refused.
  library->version_ = version ? QString::fromUtf8(version) : QString();
  if (!supportedVersions().contains(library->version_))
    throw SherpaLibraryError(
        QStringLiteral("unsupported sherpa-onnx version \"%1\" (supported: %2)")
            .arg(library->version_, supportedVersions().join(QStringLiteral(", "))));

  bind(handle, "SherpaOnnxCreateOnlineRecognizer", api.createOnlineRecognizer);
  bind(handle, "SherpaOnnxDestroyOnlineRecognizer", api.destroyOnlineRecognizer);
  bind(handle, "SherpaOnnxCreateOnlineStream", api.createOnlineStream);
  bind(handle, "SherpaOnnxCreateOnlineStreamWithHotwords", api.createOnlineStreamWithHotwords);
  bind(handle, "SherpaOnnxDestroyOnlineStream", api.destroyOnlineStream);
  bind(handle, "SherpaOnnxOnlineStreamAcceptWaveform", api.onlineStreamAcceptWaveform);
  bind(handle, "SherpaOnnxOnlineStreamInputFinished", api.onlineStreamInputFinished);
  bind(handle, "SherpaOnnxIsOnlineStreamReady", api.isOnlineStreamReady);
  bind(handle, "SherpaOnnxDecodeOnlineStream", api.decodeOnlineStream);
  bind(handle, "SherpaOnnxGetOnlineStreamResult", api.getOnlineStreamResult);
  bind(handle, "SherpaOnnxDestroyOnlineRecognizerResult", api.destroyOnlineRecognizerResult);
  return library;
}

}  // namespace orvane
