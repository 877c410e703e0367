#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <exception>
#include <nlohmann/json.hpp>

#include "core/src/diagnostics/diagnostics_file.h"
#include "core/src/history/history_time.h"
#include "core/src/util/serial_queue.h"

namespace orvane {

// A bounded local store of diagnostics records, newest first. `Record` has toJson, a throwing
// static fromJson, and `Stamp` names its time field, which the store keeps in whole seconds.
// Appends run one after another in call order; a failed append is logged and swallowed.
template <typename Record, Instant Record::*Stamp>
class DiagnosticsStore {
 public:
  DiagnosticsStore(QString path, int limit, QString what, const Clock& clock)
      : file_(std::move(path), limit, std::move(what), clock),
        writes_(file_.logger(), file_.what() + QStringLiteral(" append failed")) {}
  DiagnosticsStore(const DiagnosticsStore&) = delete;
  DiagnosticsStore& operator=(const DiagnosticsStore&) = delete;

  const QString& path() const { return file_.path(); }

  // Queues the record; the task completes when its write has run (or failed and been logged).
  QCoro::Task<void> append(Record record) {
    record.*Stamp = truncateToSeconds(record.*Stamp);
    writes_.enqueue([this, record]() -> QCoro::Task<void> { return write(record); });
    return writes_.drained();
  }

  // Completes when every record queued so far has been written (or failed and been logged).
  QCoro::Task<void> drained() { return writes_.drained(); }

  // The stored records, newest first; unreadable ones are left out.
  QList<Record> load() {
    QList<Record> records;
    file_.load(
        [&records](const nlohmann::json& element) { records.append(Record::fromJson(element)); });
    return records;
  }

 private:
  QCoro::Task<void> write(Record record) {
    try {
      QList<Record> records = load();
      nlohmann::json document = nlohmann::json::array();
      document.push_back(record.toJson());
      for (const Record& old : records) {
        if (static_cast<int>(document.size()) >= file_.limit())
          break;
        document.push_back(old.toJson());
      }
      co_await file_.write(std::move(document));
    } catch (const std::exception& error) {
      file_.logger().severe(file_.what() + QStringLiteral(" append failed: ") +
                            QString::fromUtf8(error.what()));
    }
  }

  DiagnosticsFile file_;
  SerialQueue writes_;
};

}  // namespace orvane
