#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QFileInfo>
#include <QString>
#include <functional>
#include <nlohmann/json.hpp>

#include "core/src/history/unreadable_file_copy.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"

namespace orvane {

// The file of one diagnostics store: a JSON array of objects, newest first, at most `limit`
// long, in the deterministic pretty form, replaced atomically. Reading is forgiving: an element
// that cannot be read is logged and skipped instead of hiding the others, and a file that cannot
// be read at all is copied aside before it is first rewritten.
class DiagnosticsFile {
 public:
  // Decodes one element into the caller's list; throws on an element it cannot read.
  using ElementReader = std::function<void(const nlohmann::json&)>;

  // `what` starts the log lines: "voice-input diagnostics" or "meeting diagnostics".
  DiagnosticsFile(QString path, int limit, QString what, const Clock& clock);

  const QString& path() const { return path_; }
  int limit() const { return limit_; }
  const Logger& logger() const { return logger_; }
  const QString& what() const { return what_; }

  // Hands each object of the file, in order, to `read`; one that is not an object or that
  // `read` refuses is logged and skipped.
  void load(const ElementReader& read);

  // Replaces the file with `document`, after copying an unreadable file aside. Throws on
  // failure.
  QCoro::Task<void> write(nlohmann::json document);

 private:
  QString path_;
  int limit_;
  QString what_;
  Logger logger_;
  UnreadableFileCopy unreadableCopy_;
};

}  // namespace orvane
