/*
 * Maps the states, sources and kinds of an entry to message keys, symbol names and a colour. The
 * functions are pure lookups without shared state: callers pass a key on to AppL10n, as
 * entrySourceLabel does, so no displayed text is produced here. Each lookup ends in a fallback and
 * so has a result for every input.
 */
#include "ui/features/tasks/memo_texts.h"

namespace orvane {

QString reminderStatusKey(EntryReminderStatus status) {
  switch (status) {
    case EntryReminderStatus::scheduled:
      return QStringLiteral("captureReminderScheduled");
    case EntryReminderStatus::pendingAuthorization:
      return QStringLiteral("captureAuthorizationRequired");
    case EntryReminderStatus::delivered:
      return QStringLiteral("captureReminderDelivered");
    case EntryReminderStatus::cancelled:
      return QStringLiteral("captureReminderCancelled");
    case EntryReminderStatus::failed:
      return QStringLiteral("captureReminderFailed");
    case EntryReminderStatus::unsupported:
      return QStringLiteral("captureSystemRemindersUnavailableOnThis");
    case EntryReminderStatus::unconfirmed:
      return QStringLiteral("captureTimePassedDeliveryUnconfirmed");
    case EntryReminderStatus::pending:
      break;
  }
  // Reached by pending and by a value outside the enumerators. The switch has no default label, so
  // a compiler that checks switches can point out an enumerator added later.
  return QStringLiteral("captureReminderPending");
}

QColor reminderStatusColor(const OrvaneColors& colors, std::optional<EntryReminderStatus> status) {
  // An empty optional compares unequal to every status, so an entry without reminder fails both
  // tests and ends at the faint colour.
  if (status == EntryReminderStatus::pendingAuthorization || status == EntryReminderStatus::failed)
    return colors.warning;
  if (status == EntryReminderStatus::scheduled)
    return colors.accentStrong;
  return colors.inkFaint;
}

QString entrySourceKey(const QString& source) {
  // The comparisons are exact and case-sensitive: "Manual" would already read as imported.
  if (source == entry_source::voiceAgent)
    return QStringLiteral("captureSourceVoice");
  if (source == QLatin1String("manual"))
    return QStringLiteral("captureSourceManual");
  if (source == entry_source::agentAnswer)
    return QStringLiteral("captureSourceAgent");
  if (source == QLatin1String("meeting"))
    return QStringLiteral("captureSourceMeeting");
  return QStringLiteral("captureSourceImported");
}

QString entryKindKey(EntryKind kind) {
  switch (kind) {
    case EntryKind::reminder:
      return QStringLiteral("captureTypeReminder");
    case EntryKind::todo:
      return QStringLiteral("captureTypeTask");
    case EntryKind::record:
      break;
  }
  return QStringLiteral("captureTypeRecord");
}

QString entryKindSymbol(EntryKind kind) {
  switch (kind) {
    case EntryKind::reminder:
      return QStringLiteral("bell");
    case EntryKind::todo:
      return QStringLiteral("checklist");
    case EntryKind::record:
      break;
  }
  // Shared by record and by out-of-range values, in step with entryKindKey, so symbol and text
  // agree.
  return QStringLiteral("doc.text");
}

}  // namespace orvane
