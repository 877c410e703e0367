#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "core/src/history/history_record.h"

namespace orvane {

class AppL10n;

// Turns a stored text into display text (storedErrorLookup for the screens).
using StoredErrorLookup = std::function<QString(const QString& stored)>;

// The screens' lookup in the language of `l10n`: a message kept with its arguments is said
// with them, a message key gives its text, and any other text comes back unchanged.
StoredErrorLookup storedErrorLookup(const AppL10n& l10n);

// A record keeps its transcription and minutes errors either as a message key or as a plain
// text. Empty stays empty; anything else goes through the lookup.
QString resolveStoredError(const QString& stored, const StoredErrorLookup& lookup);

// Whether resolving would change either stored error.
bool hasUnresolvedErrors(const HistoryRecord& record, const StoredErrorLookup& lookup);

// The record with both stored errors resolved (an unchanged record comes back as an equal,
// implicitly shared copy).
HistoryRecord withResolvedErrors(const HistoryRecord& record, const StoredErrorLookup& lookup);
// The same for a shared record: the very same pointer when neither error changes, so a feed
// built from thousands of records copies only those that need it.
std::shared_ptr<const HistoryRecord> withResolvedErrors(std::shared_ptr<const HistoryRecord> record,
                                                        const StoredErrorLookup& lookup);

}  // namespace orvane
