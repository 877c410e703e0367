/*
 * Presents the history controller's records as upload views and carries progress changes back to
 * it. Reads go through adapt(), which reuses a kept view while its progress still equals the
 * record's and otherwise builds a new one. update() keeps the view first, hands the change to the
 * history and then copies the new progress into the view, so that the two stay equal and the view
 * survives the next read.
 */
#include "core/src/orchestration/history_upload_records.h"

#include "core/src/orchestration/default_history_controller.h"

namespace orvane {

HistoryUploadRecords::HistoryUploadRecords(DefaultHistoryController& history,
                                           std::optional<Instant> charCountWatermark)
    : history_(history), watermark_(charCountWatermark) {}

ContentUploadRecord HistoryUploadRecords::adapt(const HistoryRecord& record, bool keep) const {
  const auto cached = cache_.find(record.id);
  // Equal progress means the kept view still holds. Texts, audio path and edits are refreshed from
  // the record, while the counting convention stays as first chosen.
  if (cached != cache_.end() && cached->upload == record.upload) {
    cached->rawTranscript = record.rawTranscript;
    cached->optimizedText = record.optimizedText;
    cached->cleanedTranscript = record.cleanedTranscript;
    cached->audioFilePath = record.audioFilePath;
    cached->edits = record.edits;
    return *cached;
  }
  ContentUploadRecord view;
  view.id = record.id;
  view.collectedAt = record.createdAt;
  view.mode = record.mode;
  view.rawTranscript = record.rawTranscript;
  view.optimizedText = record.optimizedText;
  view.cleanedTranscript = record.cleanedTranscript;
  view.audioFilePath = record.audioFilePath;
  view.edits = record.edits;
  view.upload = record.upload;
  // A missing item ID and an empty one both count as no item.
  const bool hasItem = !record.upload.serverItemID.value_or(QString()).isEmpty();
  view.charCountConvention =
      ContentCharCountMigration::conventionFor(record.createdAt, hasItem, watermark_);
  if (keep)
    cache_.insert(record.id, view);
  return view;
}

QList<ContentUploadRecord> HistoryUploadRecords::records() const {
  QList<ContentUploadRecord> out;
  const SharedList<HistoryRecord> all = history_.records();
  out.reserve(all.size());
  // With keep false a view already kept is still reused; only the storing of a new one is left
  // out.
  for (const HistoryRecord& record : all.get())
    out.append(adapt(record, false));
  return out;
}

QList<ContentUploadRecord> HistoryUploadRecords::pendingRecords() const {
  QList<ContentUploadRecord> out;
  if (history_.uploadTally().pending == 0)
    return out;
  const SharedList<HistoryRecord> all = history_.records();
  for (const HistoryRecord& record : all.get()) {
    if (record.upload.state == ContentUploadState::pending)
      out.append(adapt(record, false));
  }
  return out;
}

qint64 HistoryUploadRecords::pendingCount() const {
  return history_.uploadTally().pending;
}

qint64 HistoryUploadRecords::audioGivenUpCount() const {
  return history_.uploadTally().audioGivenUp;
}

std::optional<ContentUploadRecord> HistoryUploadRecords::record(const QString& id) const {
  const std::optional<HistoryRecord> stored = history_.record(id);
  if (!stored)
    return std::nullopt;
  return adapt(*stored);
}

QCoro::Task<void> HistoryUploadRecords::update(QString id, ProgressChange change) {
  const std::optional<HistoryRecord> stored = history_.record(id);
  if (!stored)
    co_return;
  // If the change sets serverItemID, a view first made afterwards would see an existing item and
  // could get another convention.
  adapt(*stored);  // the view exists before the change, so it keeps its convention
  // Applied to the record as it is now, so an edit made meanwhile is kept.
  std::function<HistoryRecord(const HistoryRecord&)> apply = [change](const HistoryRecord& r) {
    HistoryRecord changed = r;
    change(changed.upload);
    return changed;
  };
  // The task is held and awaited last, because the kept view has to be brought up to date before
  // this coroutine waits for the write.
  auto write = history_.updateUploadProgress(id, std::move(apply));
  // The list holds the change at once (the write follows): the view takes it over now, so a
  // read during the write still finds the queue's own view.
  if (const std::optional<HistoryRecord> changed = history_.record(id)) {
    // Without this copy the next adapt() would find differing progress and build the view afresh,
    // choosing the convention again.
    const auto cached = cache_.find(id);
    if (cached != cache_.end())
      cached->upload = changed->upload;
  }
  co_await std::move(write);
}

std::optional<ContentUploadRecord> HistoryUploadRecords::forget(const QString& id) {
  const auto cached = cache_.constFind(id);
  if (cached == cache_.cend())
    return std::nullopt;
  // Copied out first, since erasing invalidates the iterator.
  ContentUploadRecord removed = *cached;
  cache_.erase(cached);
  return removed;
}

}  // namespace orvane
