/*
 * Builds the texts and figures shown on the account page. Most functions turn one optional or raw
 * value into a string, a message key or nothing; identityLines combines inviteOutcomeNoticeKey and
 * accountStateLabel with the session state to form the lines under the nickname. For the usage
 * figures, recordsOfMonth narrows the history and minutesDictated sums the records it is given.
 * Nothing is stored here, so the functions have no required order.
 */
#include "ui/features/account/account_texts.h"

#include <QTextBoundaryFinder>
#include <QTimeZone>
#include <cmath>

#include "core/src/history/lumeth_stats.h"

namespace orvane {

QString nicknameOf(const std::optional<UserProfile>& profile) {
  if (!profile || !profile->displayName)
    return QString();
  return profile->displayName->trimmed();
}

QString avatarInitial(const QString& nickname) {
  if (nickname.isEmpty())
    return QString();
  // One visible character can take several UTF-16 units: an emoji outside the basic plane takes at
  // least two, and left(1) would cut it in half. The finder starts at 0, so its next boundary is
  // the length of the first character; the fallback of 1 covers a result of -1.
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, nickname);
  const qsizetype end = graphemes.toNextBoundary();
  return nickname.left(end > 0 ? end : 1).toUpper();
}

bool deletionAvailable(const std::optional<UserProfile>& profile) {
  return profile && profile->state != QStringLiteral("deletion_pending") &&
         profile->state != QStringLiteral("deleted");
}

std::optional<QString> inviteOutcomeNoticeKey(const std::optional<InviteOutcome>& outcome) {
  if (!outcome || outcome->applied || !outcome->reason)
    return std::nullopt;
  const QString& reason = *outcome->reason;
  // This reason gives no notice at all, unlike an unlisted reason, which falls through to the
  // general text at the end.
  if (reason == QStringLiteral("not_new_user"))
    return std::nullopt;
  if (reason == QStringLiteral("disabled"))
    return QStringLiteral("uiThatInviteCodeIsNoLongerActiveSoItWasn");
  if (reason == QStringLiteral("invalid_format") || reason == QStringLiteral("not_found"))
    return QStringLiteral("uiWeCouldnTFindThatInviteCodeSoItWasn");
  return QStringLiteral("uiYourInviteCodeWasnTApplied");
}

QString accountStateLabel(const QString& state, const AppL10n& l10n) {
  if (state == QStringLiteral("suspended"))
    return l10n.string(QStringLiteral("uiAccountStateSuspended"));
  if (state == QStringLiteral("deletion_pending"))
    return l10n.string(QStringLiteral("uiAccountStateDeletionPending"));
  if (state == QStringLiteral("deleted"))
    return l10n.string(QStringLiteral("uiAccountStateDeleted"));
  return state;
}

QList<IdentityLine> identityLines(const SessionState& state, const AppL10n& l10n) {
  using Style = IdentityLine::Style;
  QList<IdentityLine> lines;
  // Without a user this is empty, which also differs from "active"; the meta line below therefore
  // tests state.user again, or it would add a blank line.
  const QString accountState = state.user ? state.user->state : QString();
  if (accountState == QStringLiteral("suspended"))
    lines.append({l10n.string(QStringLiteral("accountSuspendedProviderMessage")), Style::notice});
  if (accountState == QStringLiteral("deletion_pending"))
    lines.append({l10n.string(QStringLiteral("accountDeletingProviderMessage")), Style::notice});
  if (state.logoutUnconfirmed)
    lines.append({l10n.string(QStringLiteral("uiSignedOutLocallyTheServerCouldNotBeReachedSo")),
                  Style::notice});
  if (const std::optional<QString> notice = inviteOutcomeNoticeKey(state.inviteOutcome))
    lines.append({l10n.string(*notice), Style::notice});
  if (state.user && accountState != QStringLiteral("active"))
    lines.append({accountStateLabel(accountState, l10n), Style::meta});
  if (state.deviceRegistrationError) {
    lines.append({l10n.string(QStringLiteral("failureDeviceRegistrationTitle")), Style::notice});
    // The error is resolved to text first, with the same localization, and then inserted into the
    // message as its errorDetail.
    lines.append({l10n.lookup(QStringLiteral("failureDeviceRegistrationMessage"),
                              {{QStringLiteral("errorDetail"),
                                state.deviceRegistrationError->resolve(l10n.lookupFunction())}}),
                  Style::notice});
  }
  if (state.device)
    lines.append({l10n.lookup(QStringLiteral("uiThisDevice12"),
                              {{QStringLiteral("deviceName"), state.device->displayName},
                               {QStringLiteral("deviceState"), state.device->state}}),
                  Style::meta});
  return lines;
}

QList<HistoryRecord> recordsOfMonth(const QList<HistoryRecord>& records, Instant now) {
  // Both sides are converted to local time, since the month can differ from UTC: a record of 31
  // January 23:30 UTC belongs to February at UTC+2.
  const QDate today = toDateTime(now).toLocalTime().date();
  QList<HistoryRecord> month;
  for (const HistoryRecord& record : records) {
    const QDate day = toDateTime(record.createdAt).toLocalTime().date();
    if (day.year() == today.year() && day.month() == today.month())
      month.append(record);
  }
  return month;
}

qint64 minutesDictated(const QList<HistoryRecord>& records) {
  double seconds = 0;
  for (const HistoryRecord& record : records)
    seconds += LumethStats::durationSeconds(record);
  // Rounding happens once, on the sum: three records of 20 s give 60 s and 1 minute, where
  // rounding each would give 0. A total of 29 s gives 0, 30 s gives 1.
  return std::max<qint64>(0, std::llround(seconds / 60.0));
}

std::optional<QString> nicknameChange(const QString& edited, const QString& nickname) {
  const QString trimmed = edited.trimmed();
  // Both sides are trimmed, so " Ana " against "Ana" is no change. Callers must tell nullopt from
  // an empty string: the latter is a real change that clears the name.
  if (trimmed == nickname.trimmed())
    return std::nullopt;
  return trimmed;
}

}  // namespace orvane
