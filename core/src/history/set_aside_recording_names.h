#pragma once

#include <QSet>
#include <QString>

namespace orvane {

// The recording file names ("singleSpeaker-1718000000000.wav", a capture's name, ...) that the
// copies of damaged history files beside `historyPath` ("<name>.unreadable-<stamp>...") mention
// anywhere in their bytes. A copy is damaged, so its records are not read: any mention of a
// name counts. Each copy is read in pieces, never whole. Blocking.
QSet<QString> setAsideRecordingNames(const QString& historyPath);

}  // namespace orvane
