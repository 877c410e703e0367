#pragma once

#include <QStringList>
#include <mutex>
#include <vector>

#include "core/src/util/logger.h"

namespace orvane::test {

// Collects every log record published while it lives, at `level` and above, and restores the
// root level on the way out. Records may come from worker threads (a sweep logs from the pool):
// `lines()` reads them under the same lock as they are added.
class CapturedLog {
 public:
  explicit CapturedLog(LogLevel level = LogLevel::warning) : previous_(log_root::level()) {
    log_root::setLevel(level);
    id_ = log_root::addHandler([this](const LogRecord& record) {
      const std::lock_guard<std::mutex> lock(mutex_);
      records.push_back(record);
    });
  }
  ~CapturedLog() {
    log_root::removeHandler(id_);
    log_root::setLevel(previous_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  // The records in the printed format.
  QStringList lines() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    QStringList out;
    for (const LogRecord& record : records)
      out << formatLogRecord(record);
    return out;
  }

  std::vector<LogRecord> records;

 private:
  mutable std::mutex mutex_;
  LogLevel previous_;
  int id_ = 0;
};

}  // namespace orvane::test
