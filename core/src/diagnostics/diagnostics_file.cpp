/*
 * Loads and rewrites one JSON array file, treating damage at two levels. A file that cannot be
 * opened, read or parsed, or that is no array, makes load require a copy, while a bad element
 * costs only itself. write settles that requirement before replacing the file, so load has to run
 * first for the damage to be noticed.
 */
#include "core/src/diagnostics/diagnostics_file.h"

#include <QFile>

#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

// The copy helper is built from path_ and logger_, so it must stay declared after them; the path
// parameter itself has already been moved from.
DiagnosticsFile::DiagnosticsFile(QString path, int limit, QString what, const Clock& clock)
    : path_(std::move(path)),
      limit_(limit),
      what_(std::move(what)),
      logger_(QStringLiteral("orvane.diagnostics")),
      unreadableCopy_(path_, clock, logger_, QFileInfo(path_).fileName()) {}

void DiagnosticsFile::load(const ElementReader& read) {
  const QString loadFailed = what_ + QStringLiteral(" load failed: ");
  QFile file(path_);
  // A file that does not exist yet is no error: nothing is read, logged or marked for copying.
  if (!file.exists())
    return;
  nlohmann::json document;
  try {
    if (!file.open(QIODevice::ReadOnly))
      throw FileIoException(QStringLiteral("open ") + path_ + QStringLiteral(": ") +
                            file.errorString());
    const QByteArray bytes = file.readAll();
    // readAll returns whatever it got, so without this check a partial read would be judged as the
    // whole file.
    if (file.error() != QFileDevice::NoError)
      throw FileIoException(QStringLiteral("read ") + path_ + QStringLiteral(": ") +
                            file.errorString());
    // An empty file does not parse either and takes the same path as a damaged one.
    document = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size());
  } catch (const std::exception& error) {
    logger_.warning(loadFailed + QString::fromUtf8(error.what()));
    unreadableCopy_.require();
    return;
  }
  if (!document.is_array()) {
    logger_.warning(loadFailed + QStringLiteral("the file does not hold a JSON array"));
    unreadableCopy_.require();
    return;
  }
  for (std::size_t index = 0; index < document.size(); ++index) {
    const nlohmann::json& element = document[index];
    // The try sits inside the loop, so if entry 1 of three is bad, entries 0 and 2 still reach the
    // reader.
    try {
      if (!element.is_object())
        throw std::runtime_error("element is not an object");
      read(element);
    } catch (const std::exception& error) {
      logger_.warning(loadFailed + QStringLiteral("skipped unreadable entry ") +
                      QString::number(index) + QStringLiteral(": ") +
                      QString::fromUtf8(error.what()));
    }
  }
}

QCoro::Task<void> DiagnosticsFile::write(nlohmann::json document) {
  // A file that could not be read at all may hold records of another version: keep it.
  if (!co_await unreadableCopy_.ensure())
    throw FileIoException(QStringLiteral("unreadable ") + path_ +
                          QStringLiteral(" could not be copied aside"));
  // Encoding finishes before the write starts, so a failure here leaves the existing file as it
  // was.
  const std::string text = encodePrettySortedJson(document);
  co_await atomicWriteBytes(path_, QByteArray::fromStdString(text));
}

}  // namespace orvane
