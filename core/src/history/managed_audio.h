#pragma once

#include <QString>

namespace orvane {

// What deleting a record's recording did.
enum class HistoryAudioDeletionResult { missing, deleted, failed, skippedUnmanaged };

// `path` absolute and normalised, with the symbolic links of its longest existing part
// resolved (the rest appended as it is). Blocking.
QString canonicalizePath(const QString& path);

// True when `path` lies strictly inside `folder` (both as given): the folder with a trailing
// "/" is a proper prefix of the path.
bool isStrictlyInside(const QString& folder, const QString& path);

// Deletes a record's recording, but only inside the recordings folder: a path outside it
// (after resolving "..", and symbolic links that lead out) and a folder are left alone. A
// failed deletion is logged at WARNING. Blocking.
HistoryAudioDeletionResult deleteManagedAudio(const QString& recordingsDir, const QString& path);

}  // namespace orvane
