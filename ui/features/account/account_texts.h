#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/src/api/user_profile.h"
#include "core/src/auth/session_state.h"
#include "core/src/history/history_record.h"
#include "core/src/util/instant.h"
#include "ui/kit/l10n/app_l10n.h"

// The account page's texts and figures, as pure functions of the profile, the session state
// and the history.

namespace orvane {

// The profile's display name, trimmed; empty without one.
QString nicknameOf(const std::optional<UserProfile>& profile);
// The first user-perceived character of the nickname, upper-cased; empty for an empty one.
QString avatarInitial(const QString& nickname);
// A profile exists and is neither being deleted nor deleted.
bool deletionAvailable(const std::optional<UserProfile>& profile);
// The message key of the invite outcome's notice; none when there is nothing to say.
std::optional<QString> inviteOutcomeNoticeKey(const std::optional<InviteOutcome>& outcome);
// The account state's label ("suspended", "deletion_pending", "deleted" by key, any other as
// is).
QString accountStateLabel(const QString& state, const AppL10n& l10n);

// One line under the nickname.
struct IdentityLine {
  enum class Style { notice, meta };
  QString text;
  Style style = Style::notice;

  bool operator==(const IdentityLine&) const = default;
};
// The identity lines in their order, each only when its condition holds.
QList<IdentityLine> identityLines(const SessionState& state, const AppL10n& l10n);

// The records created in the local calendar month of `now`.
QList<HistoryRecord> recordsOfMonth(const QList<HistoryRecord>& records, Instant now);
// Minutes dictated: the records' seconds over 60, rounded half away from zero, never below 0.
qint64 minutesDictated(const QList<HistoryRecord>& records);

// The trimmed display name a nickname edit sends: none when unchanged (after trimming), an
// empty text (no display name) when emptied, else the new name.
std::optional<QString> nicknameChange(const QString& edited, const QString& nickname);

}  // namespace orvane
