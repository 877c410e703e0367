#pragma once

#include <QString>

namespace orvane {

// Where an unreadable file is copied aside before it is first overwritten, so that whatever it
// held is not lost: "<path>.unreadable-<UTC stamp>", with "-<n>" added when that name is taken.
QString unreadableCopyPath(const QString& path);

}  // namespace orvane
