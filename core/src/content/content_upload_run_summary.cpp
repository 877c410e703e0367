/*
 * Renders the six counts as one line of text; the chained arg() calls fill %1 to %6 in order.
 */
#include "core/src/content/content_upload_run_summary.h"

namespace orvane {

QString ContentUploadRunSummary::toString() const {
  return QStringLiteral(
             "ContentUploadRunSummary(uploaded: %1, failed: %2, skipped: %3, retryable: %4, "
             "remaining: %5, audioGivenUp: %6)")
      .arg(uploaded)
      .arg(failed)
      .arg(skipped)
      .arg(retryable)
      .arg(remaining)
      .arg(audioGivenUp);
}

}  // namespace orvane
