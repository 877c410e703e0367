#pragma once

#include <QByteArray>
#include <QTemporaryDir>

namespace orvane::testing {

// Points this process's XDG_RUNTIME_DIR at a fresh private folder while it lives. A test process
// that registers the real plug-in of a shipping build takes the running-copy lock there, as the
// program does: in a folder of its own it never finds the lock of a test beside it, nor makes a
// program that a test starts refuse to run. The sound server of the folder it replaces stays
// reachable through PULSE_SERVER.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder();
  ~PrivateRuntimeFolder();
  PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
  PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

  bool valid() const { return valid_; }
  QString path() const { return folder_.path(); }

 private:
  QTemporaryDir folder_;
  bool valid_ = false;
  bool hadRuntime_ = false;
  QByteArray runtime_;
  bool setPulseServer_ = false;
};

}  // namespace orvane::testing
