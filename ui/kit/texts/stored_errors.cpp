#include "ui/kit/texts/stored_errors.h"

namespace orvane {

QString resolveStoredError(const QString& stored, const StoredErrorLookup& lookup) {
  if (stored.isEmpty())
    return {};
  return lookup(stored);
}

bool hasUnresolvedErrors(const HistoryRecord& record, const StoredErrorLookup& lookup) {
  return resolveStoredError(record.meetingTranscriptionError, lookup) !=
             record.meetingTranscriptionError ||
         resolveStoredError(record.meetingMinutesError, lookup) != record.meetingMinutesError;
}

HistoryRecord withResolvedErrors(const HistoryRecord& record, const StoredErrorLookup& lookup) {
  HistoryRecord resolved = record;
  resolved.meetingTranscriptionError = resolveStoredError(record.meetingTranscriptionError, lookup);
  resolved.meetingMinutesError = resolveStoredError(record.meetingMinutesError, lookup);
  return resolved;
}

std::shared_ptr<const HistoryRecord> withResolvedErrors(std::shared_ptr<const HistoryRecord> record,
                                                        const StoredErrorLookup& lookup) {
  if (!record || !hasUnresolvedErrors(*record, lookup))
    return record;
  return std::make_shared<const HistoryRecord>(withResolvedErrors(*record, lookup));
}

}  // namespace orvane
