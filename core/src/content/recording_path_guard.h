#pragma once

#include <QString>

namespace orvane {

// Whether `path`, with every link resolved, names an existing file inside `folder` (also
// resolved). Paths come from the history file, which anyone can edit: only recordings of our
// own folder may be read for upload.
bool isInsideRecordingsFolder(const QString& path, const QString& folder);

}  // namespace orvane
