/*
 * Moves XDG_RUNTIME_DIR to a temporary folder in the constructor and puts the old state back in
 * the destructor, including whether the variable was set at all.
 */
#include "tests/support/private_runtime_folder.h"

#include <QFile>

namespace orvane::testing {

PrivateRuntimeFolder::PrivateRuntimeFolder()
    : hadRuntime_(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")),
      runtime_(qgetenv("XDG_RUNTIME_DIR")) {
  // The runtime folder must be the owner's alone, or Qt does not take it as one.
  valid_ =
      folder_.isValid() &&
      QFile::setPermissions(folder_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  if (!valid_)
    return;
  const QByteArray pulseSocket = runtime_ + "/pulse/native";
  // A PULSE_SERVER that is already set wins. Otherwise the old folder's socket is named before the
  // switch, since clients would then look for it under the new folder.
  if (!qEnvironmentVariableIsSet("PULSE_SERVER") && hadRuntime_ &&
      QFile::exists(QFile::decodeName(pulseSocket))) {
    qputenv("PULSE_SERVER", "unix:" + pulseSocket);
    setPulseServer_ = true;
  }
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder_.path()));
}

PrivateRuntimeFolder::~PrivateRuntimeFolder() {
  if (!valid_)
    return;
  if (setPulseServer_)
    qunsetenv("PULSE_SERVER");
  if (hadRuntime_)
    qputenv("XDG_RUNTIME_DIR", runtime_);
  else
    qunsetenv("XDG_RUNTIME_DIR");
}

}  // namespace orvane::testing
