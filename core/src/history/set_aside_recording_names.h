#pragma once

#include <QSet>
#include <QString>

namespace orvane {

// The recording file names ("singleSpeaker-1718000000000.wav", a capture's name, ...) that the
// copies set aside beside `historyPath` mention anywhere in their bytes: of damaged history
// files ("<name>.unreadable-<stamp>...") and of files another program left there that the
// program's list went over ("<name>.overwritten-<stamp>..."). A copy may be damaged, so its
// records are not read: any mention of a name counts. Each copy is read in pieces, never whole.
// Blocking.
QSet<QString> setAsideRecordingNames(const QString& historyPath);

}  // namespace orvane
