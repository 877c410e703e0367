/*
 * Writes one diagnostics export into a freshly created folder. The summary text and the two JSON
 * files come first, each awaited before the next begins, and an exception in any of them ends the
 * export. The optional copies follow and handle their own failures, so the folder path is returned
 * even when a copy did not succeed.
 */
#include "core/src/diagnostics/diagnostics_bundle.h"

#include <stdlib.h>

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>

#include "core/src/history/file_snapshot.h"
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/private_directories.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.diagnostics"));

// mkdtemp: a fresh folder with mode 0700 and six random characters at the end of its name.
QString createPrivateBundleFolder(const QString& parentDir, const QString& name) {
  createPrivateDirectories(parentDir);
  // mkdtemp replaces the six X characters in place, so the pattern is a writable buffer in the
  // file system's encoding, and the real name is decoded from it afterwards.
  QByteArray pattern =
      QFile::encodeName(QDir(parentDir).filePath(name + QStringLiteral("-XXXXXX")));
  if (::mkdtemp(pattern.data()) == nullptr)
    throw FileIoException::fromErrno(QStringLiteral("create folder"), QFile::decodeName(pattern),
                                     errno);
  return QFile::decodeName(pattern);
}

QByteArray prettyJson(const nlohmann::json& value) {
  return QByteArray::fromStdString(encodePrettySortedJson(value));
}

// Copies `source` into `folder` under its own name; a missing file is not copied.
QCoro::Task<void> copyInto(std::optional<QString> source, QString folder) {
  // Leaves quietly when there is nothing to copy; the check after the read covers a file that
  // vanishes in between.
  if (!source || !QFileInfo::exists(*source))
    co_return;
  try {
    // The blocking read runs on a thread pool, so the awaiting thread stays free.
    const FileSnapshot file = co_await QtConcurrent::run(readFileSnapshot, *source);
    if (!file.error.isEmpty())
      throw FileIoException(file.error);
    if (!file.exists)
      co_return;
    const QString target = QDir(folder).filePath(QFileInfo(*source).fileName());
    co_await atomicWriteBytes(target, file.bytes);
  } catch (const std::exception& error) {
    kLog.warning(QStringLiteral("could not copy ") + *source +
                 QStringLiteral(" into the diagnostics bundle: ") +
                 QString::fromUtf8(error.what()));
  }
}

}  // namespace

QString diagnosticsBundleDirectoryName(Instant time) {
  // The hour is on the 24-hour clock: nine seconds past 3:05 in the afternoon ends the name in
  // "150509".
  return QStringLiteral("OrvaneDiagnostics-") +
         toDateTime(time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
}

// The arguments are taken by value because the coroutine can resume after the caller's own objects
// are gone.
QCoro::Task<DiagnosticsBundle> exportDiagnosticsBundle(
    DiagnosticsAppInfo appInfo, QString parentDir, HistorySummary historySummary,
    std::optional<QString> meetingDiagnosticsPath, Instant exportTime, QString summaryText,
    std::optional<QString> voiceDiagnosticsPath) {
  const QString folder =
      createPrivateBundleFolder(parentDir, diagnosticsBundleDirectoryName(exportTime));
  const QDir dir(folder);
  const QString summaryPath = dir.filePath(QStringLiteral("diagnostics.txt"));
  co_await atomicWriteString(summaryPath, summaryText);
  const QString appInfoPath = dir.filePath(QStringLiteral("app-info.json"));
  const QByteArray appInfoBytes = prettyJson(appInfo.toJson());
  co_await atomicWriteBytes(appInfoPath, appInfoBytes);
  const QString historyPath = dir.filePath(QStringLiteral("history-summary.json"));
  const QByteArray historyBytes = prettyJson(historySummary.toJson());
  co_await atomicWriteBytes(historyPath, historyBytes);
  co_await copyInto(voiceDiagnosticsPath, folder);
  co_await copyInto(meetingDiagnosticsPath, folder);
  co_return DiagnosticsBundle{folder};
}

}  // namespace orvane
