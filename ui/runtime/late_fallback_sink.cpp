#include "ui/runtime/late_fallback_sink.h"

namespace orvane {

QCoro::Task<void> LateFallbackSink::record(MeetingTranscriptionFallbackEvent event) {
  if (target_ == nullptr) {
    log_.warning(QStringLiteral("meeting fallback event before the sink was bound: ") +
                 event.summaryLine());
    co_return;
  }
  // Named first: a temporary argument inside the co_await expression is destroyed twice by
  // GCC 12.
  auto recorded = target_->record(std::move(event));
  co_await recorded;
}

}  // namespace orvane
