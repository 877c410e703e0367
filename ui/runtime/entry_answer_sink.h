#pragma once

#include "core/src/agent/answer_entry_sink.h"

namespace orvane {

class CaptureEntryController;
class Clock;

// Saves completed agent answers as quick-capture entries of the entry controller (both must
// outlive the sink). An entry that was deleted no longer counts as referring to its answer.
class EntryAnswerSink final : public AnswerEntrySink {
 public:
  EntryAnswerSink(CaptureEntryController& entries, const Clock& clock)
      : entries_(entries), clock_(clock) {}

  bool hasEntry(const QString& source, const QString& sourceReferenceId) const override;
  QCoro::Task<void> createEntry(QString id, QString text, QString source,
                                QString sourceReferenceId) override;

 private:
  CaptureEntryController& entries_;
  const Clock& clock_;
};

}  // namespace orvane
