#pragma once

#include <QList>
#include <QString>
#include <QTimeZone>

#include "core/src/capture/entry_item.h"
#include "core/src/util/instant.h"

namespace orvane {

// The kinds the editor offers, in the order it shows them (the order of EntryKind's
// declaration is not the order on screen).
inline const QList<EntryKind> kEditorKinds = {EntryKind::record, EntryKind::todo,
                                              EntryKind::reminder};

// How far ahead a proposed time lies.
inline constexpr std::chrono::hours kProposedTimeAhead{1};

// What the editor's fields hold.
struct EntryEditorFields {
  EntryKind kind = EntryKind::record;
  QString content;
  QString deadline;
  bool deadlineOn = false;
  QString reminder;
  bool operator==(const EntryEditorFields&) const = default;
};

// The fields for an entry when the editor opens: its kind and content, its due day (as stored)
// or due time, the switch on when there is a deadline, its reminder time or one hour ahead.
EntryEditorFields initialEditorFields(const EntryItem& entry, Instant now, const QTimeZone& zone);

// The fields after choosing `kind`: for a reminder, a reminder time that does not read as a
// time ahead of now becomes one hour ahead.
EntryEditorFields withEditorKind(EntryEditorFields fields, EntryKind kind, Instant now,
                                 const QTimeZone& zone);

// The fields after turning the deadline switch: turned on over an empty field, the field
// becomes one hour ahead; turned off, its text stays.
EntryEditorFields withDeadlineSwitch(EntryEditorFields fields, bool on, Instant now,
                                     const QTimeZone& zone);

// The entry as edited: trimmed content; for a to-do or reminder a task part that keeps the
// completion time, a stored deadline or reminder left as it was (seconds and status included),
// a date-only deadline as its day; a note has none. Throws EntryTimeFormatException for empty
// content, a missing or malformed time, and a changed reminder that is not ahead of now.
EntryItem editedEntry(const EntryItem& entry, const EntryEditorFields& fields, Instant now,
                      const QTimeZone& zone);

}  // namespace orvane
