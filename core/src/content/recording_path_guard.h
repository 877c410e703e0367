#pragma once

#include <QString>
#include <optional>

namespace orvane {

// `path` with every link resolved when it names an existing file inside `folder` (also
// resolved); none otherwise. Paths come from the history file, which anyone can edit: only
// recordings of our own folder may be read for upload. Readers use the path this returns, not
// the one checked, so that a link changed after the check leads nowhere else.
std::optional<QString> canonicalRecordingPath(const QString& path, const QString& folder);

}  // namespace orvane
