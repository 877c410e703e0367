#pragma once

#include <vector>

#include "core/src/util/logger.h"

namespace orvane::test {

// Collects every published log record while it lives; restores the root level on the way out.
class CapturedLog {
 public:
  explicit CapturedLog(LogLevel level = LogLevel::warning) : previous_(log_root::level()) {
    log_root::setLevel(level);
    id_ = log_root::addHandler([this](const LogRecord& record) { records.push_back(record); });
  }
  ~CapturedLog() {
    log_root::removeHandler(id_);
    log_root::setLevel(previous_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  std::vector<LogRecord> records;

 private:
  LogLevel previous_;
  int id_ = 0;
};

}  // namespace orvane::test
