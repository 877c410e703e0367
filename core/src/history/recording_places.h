#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/src/history/history_record.h"

namespace orvane {

// Records name their recordings by absolute path. A home that was copied or moved (a backup
// put back, a new machine, a renamed user) still holds those recordings, under the same names,
// in its own recordings folder, while the records name the old place. A recording is therefore
// known by its place in the recordings folder, its file name, as well as by its path.

// Whether `path` ends in a name this program gives its recordings (a dictation, a meeting or a
// quick capture).
bool hasRecordingFileName(const QString& path);

// `path` as this home holds it: the plain file of the same recording name in `recordingsDir`
// (canonical) when `path` lies outside that folder and the folder holds one; else `path` as it
// is. Blocking.
QString recordingPathInHome(const QString& recordingsDir, const QString& path);

// Points every record whose recording lies outside `recordingsDir` at the file of the same name
// inside it, where there is one; answers how many changed. Blocking.
int rebaseRecordingPaths(QList<HistoryRecord>& records, const QString& recordingsDir);

// The canonical forms of `paths` (empty ones left out), each also as the place of its file name
// in `recordingsDir` (canonical) when that is a recording name: what a file of the folder must
// match to count as named by one of them. Blocking.
QStringList recordingPlaces(const QString& recordingsDir, const QSet<QString>& paths);

}  // namespace orvane
