#pragma once

#include <QString>

namespace orvane {

// Creates `path` and every missing ancestor with mode 0700, so that application data is
// private to the user; folders that already exist keep their mode. Throws FileIoException
// when a folder cannot be created or a path component is not a folder. Blocking; safe on
// any thread.
void createPrivateDirectories(const QString& path);

// createPrivateDirectories, then a check of the folder itself: it must be a folder (not a
// link to one) owned by this user with no access for group or others. A working folder under
// a shared place such as the temporary folder may have been made by someone else beforehand,
// who could then swap the files written into it. Throws FileIoException when the check fails.
void createOwnPrivateDirectory(const QString& path);

}  // namespace orvane
