/*
 * Checks what the rest of the program sees of the account when nobody is signed in, and how
 * account facts become a short label. The null session answers each query with a fixed value, and
 * its tasks finish without raising the change signal. The label function depends on its argument
 * alone, so its cases are a plain table.
 */
#include <gtest/gtest.h>

#include "core/src/orchestration/account_state_label.h"
#include "core/src/orchestration/coordinator_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

TEST(NullCoordinatorSessionTest, IsSignedOutAndNeverChanges) {
  NullCoordinatorSession session;
  int changes = 0;
  QObject::connect(&session, &CoordinatorSession::changed, [&changes] { ++changes; });
  EXPECT_FALSE(session.isSignedIn());
  EXPECT_FALSE(session.sessionExpired());
  EXPECT_FALSE(session.consentLoaded());
  EXPECT_FALSE(session.diagnosticsConsentGranted());
  EXPECT_EQ(session.accountStateLabel(), QStringLiteral("signed-out"));
  test::runTask(session.restoreIfPossible());
  test::runTask(session.signOut());
  test::runTask(
      session.submitDiagnostic(12, QStringLiteral("provider_latency"), std::nullopt, std::nullopt));
  EXPECT_FALSE(session.isSignedIn());
  EXPECT_EQ(changes, 0);
}

// Digits before the last two become stars while plus signs, spaces and dashes stay: the 13 digits
// of +8613800001234 give 11 stars and 34. Signed out, the number is dropped even if present. The
// last row shows that signed in with the flag false gives the bare label, with neither number nor
// status.
TEST(AccountStateLabelTest, LabelsNeverCarryTheWholePhoneNumber) {
  struct Case {
    AccountLabelFacts facts;
    const char* label;
  };
  const Case cases[] = {
      {{AccountAuthKind::signedOut, QStringLiteral("+8613800001234"), false, {}}, "signed-out"},
      {{AccountAuthKind::pendingChallenge, QStringLiteral("+8613800001234"), false, {}},
       "pending-challenge(+***********34)"},
      {{AccountAuthKind::signedIn, QStringLiteral("+1 555-0142"), true, QStringLiteral("active")},
       "signed-in(+* ***-**42, active)"},
      {{AccountAuthKind::signedIn, QString(), true, QStringLiteral("active")},
       "signed-in(, active)"},
      {{AccountAuthKind::signedIn, QStringLiteral("7"), true, QStringLiteral("suspended")},
       "signed-in(7, suspended)"},
      {{AccountAuthKind::signedIn, QStringLiteral("+8613800001234"), false, {}}, "signed-in"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(accountStateLabel(c.facts), QString::fromLatin1(c.label));
}

}  // namespace
}  // namespace orvane
