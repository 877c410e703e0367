/*
 * Turns the error texts stored in history records into display text through a lookup function.
 * Callers can resolve one text, a whole record or a shared record, and all of these go through
 * resolveStoredError.
 */
#include "ui/kit/texts/stored_errors.h"

#include "core/src/history/stored_message.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

StoredErrorLookup storedErrorLookup(const AppL10n& l10n) {
  // l10n is captured by value, so the lookup does not depend on the caller's reference staying
  // alive.
  return [l10n](const QString& stored) {
    if (const std::optional<LocalizedMessage> message = parseStoredMessage(stored))
      return message->resolve(l10n.lookupFunction());
    return l10n.string(stored);
  };
}

QString resolveStoredError(const QString& stored, const StoredErrorLookup& lookup) {
  // Empty means no error and never reaches the lookup.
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
  // A null record comes back as null. The check resolves the errors once, and a record that
  // changes has them resolved again for its copy.
  if (!record || !hasUnresolvedErrors(*record, lookup))
    return record;
  return std::make_shared<const HistoryRecord>(withResolvedErrors(*record, lookup));
}

}  // namespace orvane
