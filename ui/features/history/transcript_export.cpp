/*
 * Writes a transcript into the exports folder through an atomic write, checking the name before
 * any path is built and the real location of the folder just before the commit.
 */
#include "ui/features/history/transcript_export.h"

#include <QDir>
#include <QFileInfo>

#include "core/src/util/atomic_file.h"
#include "core/src/util/orvane_exception.h"

namespace orvane {

QString exportsFolderIn(const QString& appDataDir) {
  return QDir(appDataDir).filePath(QStringLiteral("exports"));
}

QCoro::Task<QString> writeExportedTranscript(QString appDataDir, QString fileName, QString text) {
  if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(QChar(0)) ||
      fileName == QStringLiteral(".") || fileName == QStringLiteral(".."))
    throw OrvaneException(QStringLiteral("not a file name: ") + fileName);
  const QString folder = exportsFolderIn(appDataDir);
  const QString path = QDir(folder).filePath(fileName);
  const BeforeCommit insideExports = [appDataDir, folder, path] {
    // The exports folder must lie in the data folder, and the file right inside it.
    const QString data = QFileInfo(appDataDir).canonicalFilePath();
    const QString expected = QFileInfo(folder).canonicalFilePath();
    // The parent is resolved rather than the file itself, because canonicalFilePath() is empty for
    // a file that does not exist yet.
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // An unresolvable data folder gives an empty string, which would otherwise turn the comparison
    // into one with /exports at the root.
    if (data.isEmpty() || expected != data + QStringLiteral("/exports") || parent != expected)
      throw OrvaneException(QStringLiteral("the export left the exports folder"));
  };
  auto writing = atomicWriteString(path, std::move(text), insideExports);
  co_await writing;
  co_return path;
}

}  // namespace orvane
