#pragma once

#include <QCoroTask>
#include <QString>

namespace orvane {

// The folder inside the application-data folder that takes exported transcripts where the
// native side has no save panel.
QString exportsFolderIn(const QString& appDataDir);

// Writes `text` (UTF-8) to the file `fileName` inside the "exports" folder of `appDataDir`,
// creating the folder, replacing a file of that name atomically, and answers the file's path.
// The name comes from a record title the service may have written, so a name holding "/" or
// NUL, or naming "." or "..", is refused, and right before the rename the target's canonical
// parent must be the canonical exports folder (a link planted in its place is refused).
// Throws OrvaneException or FileIoException.
QCoro::Task<QString> writeExportedTranscript(QString appDataDir, QString fileName, QString text);

}  // namespace orvane
