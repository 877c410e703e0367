#pragma once

#include <QString>

namespace orvane {

// Creates `path` and every missing ancestor with mode 0700, so that application data is
// private to the user; folders that already exist keep their mode. Throws FileIoException
// when a folder cannot be created or a path component is not a folder. Blocking; safe on
// any thread.
void createPrivateDirectories(const QString& path);

}  // namespace orvane
