/*
 * Builds the short account text for diagnostics, masking the phone number wherever it is included.
 */
#include "core/src/orchestration/account_state_label.h"

namespace orvane {

QString maskPhoneNumber(const QString& phoneNumber) {
  QString masked = phoneNumber;
  int digitsKept = 0;
  // Walking from the right finds the last two digits whatever separators lie between: "+86
  // 138-0000-1234" becomes "+** ***-****-**34".
  for (qsizetype i = masked.size() - 1; i >= 0; --i) {
    if (!masked[i].isDigit())
      continue;
    if (digitsKept < 2)
      ++digitsKept;
    else
      masked[i] = u'*';
  }
  return masked;
}

QString accountStateLabel(const AccountLabelFacts& facts) {
  switch (facts.auth) {
    case AccountAuthKind::pendingChallenge:
      return QStringLiteral("pending-challenge(") + maskPhoneNumber(facts.phoneNumber) + u')';
    case AccountAuthKind::signedIn:
      // Without a profile the phone number and account state are left out, even if the facts hold
      // them.
      if (!facts.hasProfile)
        return QStringLiteral("signed-in");
      return QStringLiteral("signed-in(") + maskPhoneNumber(facts.phoneNumber) +
             QStringLiteral(", ") + facts.accountState + u')';
    case AccountAuthKind::signedOut:
      break;
  }
  return QStringLiteral("signed-out");
}

}  // namespace orvane
