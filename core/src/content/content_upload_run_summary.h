#pragma once

#include <QString>
#include <QtGlobal>

namespace orvane {

// The counts of one upload sweep. The all-zero summary stands for a sweep that failed.
struct ContentUploadRunSummary {
  qint64 uploaded = 0;
  qint64 failed = 0;
  qint64 skipped = 0;
  qint64 retryable = 0;
  qint64 remaining = 0;
  qint64 audioGivenUp = 0;

  bool operator==(const ContentUploadRunSummary&) const = default;

  // "ContentUploadRunSummary(uploaded: 1, failed: 0, skipped: 0, retryable: 0, remaining: 0,
  // audioGivenUp: 0)".
  QString toString() const;
};

}  // namespace orvane
