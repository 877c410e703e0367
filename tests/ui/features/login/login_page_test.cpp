// The sign-in page and its code step over a fake account session and a fake coordinator, on
// virtual time.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/wait_until.h"
#include "tests/ui/features/login/login_page_fixture.h"
#include "ui/features/login/agreement_line.h"
#include "ui/features/login/google_sign_in_button.h"
#include "ui/features/login/login_form.h"
#include "ui/features/login/login_page.h"
#include "ui/kit/state/account_model.h"
#include "ui/kit/theme/asset_folder.h"
#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/editable_text_field.h"
#include "ui/kit/widgets/orvane_ghost_button.h"
#include "ui/kit/widgets/orvane_icon_button.h"
#include "ui/kit/widgets/orvane_primary_button.h"
#include "ui/kit/widgets/text_block_view.h"

namespace orvane::test {
namespace {

// Each step is checked right after publishing, with no flush between: the form follows the state
// synchronously.
TEST_F(LoginPageTest, TheStepFollowsThePublishedAuthState) {
  open();
  EXPECT_EQ(form().step(), LoginStep::phone);
  shell.account.publish(pending());
  EXPECT_EQ(form().step(), LoginStep::code);
  shell.account.publish(signedIn());
  EXPECT_EQ(form().step(), LoginStep::signedIn);
  shell.account.publish(signedOut());
  EXPECT_EQ(form().step(), LoginStep::phone);
}

// Signing out has to drop the pending close, not just delay it, and a later sign-in has to start a
// full new delay.
TEST_F(LoginPageTest, SignedInClosesAfter700MsUnlessSignedOutInBetween) {
  open();
  shell.account.publish(signedIn());
  // One millisecond short of the delay, so the close is still pending when the sign-out arrives.
  shell.scheduler.advance(699ms);
  EXPECT_EQ(closes(), 0);
  shell.account.publish(signedOut());
  shell.scheduler.advance(10s);
  EXPECT_EQ(closes(), 0);

  shell.account.publish(signedIn());
  shell.scheduler.advance(LoginPage::kCloseDelay);
  EXPECT_EQ(closes(), 1);
}

// The state is published before the page exists, so the page has to look at the current state when
// it is built and not only react to later changes.
TEST_F(LoginPageTest, AlreadySignedInClosesAfter700Ms) {
  open(signedIn());
  EXPECT_TRUE(page->isClosePending());
  shell.scheduler.advance(700ms);
  EXPECT_EQ(closes(), 1);
}

// The key is sent to the focused field, so this also covers that the field does not swallow
// Escape. With no Google sign-in running, closing must not cancel anything in the session.
TEST_F(LoginPageTest, EscapeAndTheCloseButtonCloseAtOnce) {
  open();
  form().phoneField()->setFocus();
  QTest::keyClick(form().phoneField(), Qt::Key_Escape);
  EXPECT_EQ(closes(), 1);
  form().closeButton()->activate();
  EXPECT_EQ(closes(), 2);
  EXPECT_FALSE(calls().contains(QStringLiteral("cancelLogin")));
}

TEST_F(LoginPageTest, SpacesKeepSendDisabledAndAPaddedNumberIsSentTrimmed) {
  open();
  form().phoneField()->setText(QStringLiteral("   "));
  EXPECT_FALSE(form().sendButton()->hasTapHandler());
  // Calls the action directly, past the disabled button, to show that the form itself refuses a
  // blank number.
  form().sendCode();
  EXPECT_TRUE(calls().filter(QStringLiteral("startLogin")).isEmpty());

  form().phoneField()->setText(QStringLiteral(" 13800000000 "));
  form().inviteField()->setText(QStringLiteral(" INV "));
  ASSERT_TRUE(form().sendButton()->hasTapHandler());
  QTest::keyClick(form().phoneField(), Qt::Key_Return);
  // The phone is trimmed but the invite is passed on as typed: the two spaces before INV are the
  // log's separator and the invite's own leading space.
  EXPECT_TRUE(calls().contains(QStringLiteral("startLogin(13800000000,  INV )")));
}

// The same button is followed through a failure and a retry. The old error has to go when the new
// attempt starts, not when it ends.
TEST_F(LoginPageTest, AFailedSendShowsTheFriendlyTextAndClearsOnTheNextTry) {
  open();
  shell.account.outcome.failNext(
      ApiException(ApiErrorKind::http, QStringLiteral("x"), 400, QStringLiteral("invalid_field")));
  form().phoneField()->setText(QStringLiteral("1"));
  form().sendCode();
  flush();
  EXPECT_EQ(form().errorText(), QStringLiteral("That phone number is not valid."));
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Send code"));
  // Holding the outcome keeps the second call running, so the busy label and the disabled button
  // can be seen.
  shell.account.outcome.hold();
  form().sendCode();
  EXPECT_EQ(form().errorText(), QString());
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Sending…"));
  EXPECT_FALSE(form().sendButton()->hasTapHandler());
  // Lets the held call end before the fixture is torn down.
  shell.account.outcome.release();
}

// The end of the cooldown is an instant three seconds ahead on the fake clock, and each advance of
// one second lowers the label by one: 3s, 2s, 1s, then the plain label.
TEST_F(LoginPageTest, TheCooldownCountsDownEachSecondAndEnablesSendAtZero) {
  SessionState state;
  state.resendAllowedAt = inSeconds(3);
  open(state);
  // A number is filled in so that only the cooldown can be what keeps the button disabled.
  form().phoneField()->setText(QStringLiteral("13800000000"));
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Send code in 3s"));
  EXPECT_FALSE(form().sendButton()->hasTapHandler());
  shell.scheduler.advance(1s);
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Send code in 2s"));
  shell.scheduler.advance(1s);
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Send code in 1s"));
  shell.scheduler.advance(1s);
  EXPECT_EQ(form().sendButton()->label(), QStringLiteral("Send code"));
  EXPECT_TRUE(form().sendButton()->hasTapHandler());
  // The ticker stopped itself.
  EXPECT_EQ(shell.scheduler.pendingCount(), 0u);
}

// Each new text restarts the 400 ms wait. Three advances of 399 ms make 1197 ms in all without a
// check, and one more millisecond completes the wait for the last text.
TEST_F(LoginPageTest, QuickTypingChecksTheInviteOnce400MsAfterTheLastKey) {
  open();
  shell.account.invite = InviteValidateResult{true, {}};
  for (const char* text : {"A", "AB", "ABC"}) {
    form().inviteField()->setText(QString::fromLatin1(text));
    shell.scheduler.advance(399ms);
  }
  // The hint already says checking during the wait, before any request is made.
  EXPECT_EQ(form().inviteHint(), InviteHint::checking);
  EXPECT_FALSE(calls().join(u' ').contains(QStringLiteral("validateInviteCode")));
  shell.scheduler.advance(1ms);
  flush();
  // Comparing the whole list shows both that there was a single request and that it carried the
  // last text.
  EXPECT_EQ(calls().filter(QStringLiteral("validateInviteCode")),
            QStringList{QStringLiteral("validateInviteCode(ABC)")});
  EXPECT_EQ(form().inviteHint(), InviteHint::accepted);
  EXPECT_EQ(form().inviteLine()->text(), QStringLiteral("Invite code accepted."));
}

TEST_F(LoginPageTest, ClearingNeverChecksAndAStaleResultIsDropped) {
  open();
  form().inviteField()->setText(QStringLiteral("A"));
  // Clearing the field has to withdraw the check that the line above scheduled.
  form().inviteField()->clear();
  shell.scheduler.advance(1s);
  EXPECT_EQ(form().inviteHint(), InviteHint::none);
  EXPECT_TRUE(calls().filter(QStringLiteral("validateInviteCode")).isEmpty());

  // Holds every call separately, so results can be released by index and out of step with the
  // typing: call 0 is for OLD and call 1 for NEW.
  shell.account.outcome.holdEach();
  shell.account.invite = InviteValidateResult{false, QStringLiteral("disabled")};
  form().inviteField()->setText(QStringLiteral("OLD"));
  shell.scheduler.advance(400ms);
  form().inviteField()->setText(QStringLiteral("NEW"));
  shell.scheduler.advance(400ms);
  ASSERT_EQ(shell.account.outcome.heldCallCount(), 2u);
  shell.account.outcome.releaseCall(0);  // the result for "OLD" arrives late
  flush();
  // The late result says disabled, so if it were applied the hint would change here. It has to
  // stay at checking until the result for NEW arrives.
  EXPECT_EQ(form().inviteHint(), InviteHint::checking);
  shell.account.outcome.releaseCall(1);
  flush();
  EXPECT_EQ(form().inviteHint(), InviteHint::disabled);
  EXPECT_EQ(form().inviteLine()->text(), QStringLiteral("This invite code is no longer active."));
}

// The reason "disabled" has a text of its own; another reason, here "unknown", ends in the
// not-found text.
TEST_F(LoginPageTest, AnInvalidInviteForAnotherReasonIsNotFound) {
  open();
  shell.account.invite = InviteValidateResult{false, QStringLiteral("unknown")};
  form().inviteField()->setText(QStringLiteral("X"));
  shell.scheduler.advance(400ms);
  flush();
  EXPECT_EQ(form().inviteLine()->text(), QStringLiteral("We can’t find that invite code."));
}

struct GoogleOfferCase {
  const char* name;
  // Runs before the providers are reloaded, so it decides how that reload turns out.
  std::function<void(FakeAccountSession&)> prepare;
  // Whether the Google row is expected to be visible.
  bool row;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages;
// without it the struct would be shown as raw bytes.
void PrintTo(const GoogleOfferCase& row, std::ostream* out) {
  *out << row.name;
}

class GoogleOfferTest : public LoginPageTest,
                        public ::testing::WithParamInterface<GoogleOfferCase> {};

// Does not use `open`, which sets `providers.google` itself and would undo the NotOffered case.
// The preparation has to fall between that default and the reload.
TEST_P(GoogleOfferTest, TheGoogleRowOnlyWhileOffered) {
  shell.account.providers.google = true;
  GetParam().prepare(shell.account);
  shell.context->account().reloadProviders();
  flush();
  page = std::make_unique<LoginPage>(theme, *shell.context);
  page->resize(720, 540);
  page->show();
  EXPECT_EQ(form().googleRow()->isVisible(), GetParam().row);
  // Lets the provider call of the Loading case finish; in that case it is still held at this
  // point.
  shell.account.outcome.release();
}

// The names become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, GoogleOfferTest,
    ::testing::Values(
        GoogleOfferCase{"Offered", [](FakeAccountSession&) {}, true},
        GoogleOfferCase{"NotOffered", [](FakeAccountSession& s) { s.providers.google = false; },
                        false},
        GoogleOfferCase{"Loading", [](FakeAccountSession& s) { s.outcome.hold(); }, false},
        GoogleOfferCase{"Failed",
                        [](FakeAccountSession& s) {
                          // A failed load hides the row just as a missing offer does.
                          s.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
                        },
                        false}),
    [](const ::testing::TestParamInfo<GoogleOfferCase>& info) { return info.param.name; });

// The sign-in is held so that the waiting row can be seen, then ended as a cancelled run, which
// has to bring the button back without an error text.
TEST_F(LoginPageTest, GoogleShowsTheWaitingRowAndACancelledRunShowsNoError) {
  open();
  shell.account.outcome.hold();
  form().inviteField()->setText(QStringLiteral("INV"));
  form().googleButton()->activate();
  EXPECT_TRUE(form().googleWaitingRow()->isVisible());
  EXPECT_FALSE(form().googleButton()->isVisible());
  EXPECT_TRUE(calls().contains(QStringLiteral("authenticateGoogle(INV, login)")));
  // A valid number is entered so that the running Google sign-in is the only reason left for Send
  // to be disabled.
  form().phoneField()->setText(QStringLiteral("13800000000"));
  EXPECT_FALSE(form().sendButton()->hasTapHandler());

  form().googleCancelButton()->activate();
  EXPECT_TRUE(calls().contains(QStringLiteral("cancelLogin")));
  // The recorded cancel does not supply a result, so the test does: a transport failure with the
  // cancelled flag set. That flag is what keeps the error text empty.
  shell.account.outcome.failNext(
      ApiException::transport(QStringLiteral("Google sign-in cancelled"), true));
  shell.account.outcome.release();
  flush();
  EXPECT_EQ(form().errorText(), QString());
  EXPECT_TRUE(form().googleButton()->isVisible());
}

// The failure carries only a message key, and the form has to turn it into text in the current
// language.
TEST_F(LoginPageTest, AGoogleTimeOutShowsItsText) {
  open();
  shell.account.outcome.failNext(ApiLocalizedException(QStringLiteral("googleSignInTimeout")));
  form().signInWithGoogle();
  flush();
  EXPECT_EQ(form().errorText(), QStringLiteral("Google sign-in timed out. Please try again."));
}

TEST_F(LoginPageTest, ClosingTheSheetDuringGoogleCancelsTheSignIn) {
  open();
  shell.account.outcome.hold();
  form().signInWithGoogle();
  // Destroying the page in the middle of the sign-in is what has to trigger the cancel.
  page.reset();
  EXPECT_TRUE(calls().contains(QStringLiteral("cancelLogin")));
  // The held call now completes with no page left, so its continuation must not rely on the page
  // or the form.
  shell.account.outcome.release();
  flush();
}

struct LegalLanguageCase {
  LumethUILanguage language;
  // The language part at the end of the address: "en" stands for addresses that end in `-en.html`.
  const char* part;
};

class AgreementLineTest : public ::testing::TestWithParam<LegalLanguageCase> {};

// The line may open only its own addresses. The activations are the listed addresses plus a
// foreign one, and the record of opened addresses has to equal the list exactly, order included.
TEST_P(AgreementLineTest, BothAddressesOpenThroughOpenUrl) {
  FakeAppContext shell(GetParam().language);
  Theme theme{LumethColorScheme::dark, defaultAssetFolder()};
  LoginPage page(theme, *shell.context);
  AgreementLine* line = page.form()->agreementLine();
  ASSERT_EQ(line->addresses().size(), 2);
  for (const QString& address : line->addresses()) {
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://")));
    EXPECT_TRUE(address.endsWith(QStringLiteral("-") + QString::fromLatin1(GetParam().part) +
                                 QStringLiteral(".html")));
    emit line->linkActivated(address);
  }
  emit line->linkActivated(QStringLiteral("https://elsewhere.example/"));
  QCoreApplication::processEvents();
  EXPECT_EQ(shell.openedUrls, line->addresses());
}

INSTANTIATE_TEST_SUITE_P(Table, AgreementLineTest,
                         ::testing::Values(LegalLanguageCase{LumethUILanguage::en, "en"},
                                           LegalLanguageCase{LumethUILanguage::zhHans, "zh"}));

// The code step.

class CodeStepTest : public LoginPageTest {
 protected:
  // Starts every test of this group with a pending challenge, so the form is on the code step from
  // the beginning.
  void SetUp() override { open(pending()); }
};

// The separators are dropped, so "12-34 56" becomes 123456. The sixth digit starts the
// verification without a press on the button, and the paste as a whole may cause only one call.
TEST_F(CodeStepTest, PastingACodeWithSeparatorsVerifiesOnce) {
  EXPECT_TRUE(form().codeField()->hasFocus());
  QApplication::clipboard()->setText(QStringLiteral("12-34 56"));
  form().codeField()->paste();
  flush();
  EXPECT_EQ(form().codeField()->text(), QStringLiteral("123456"));
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")),
            QStringList{QStringLiteral("verifyLogin(123456)")});
}

TEST_F(CodeStepTest, MoreThanSixDigitsKeepSixAndALetterChangesNothing) {
  // Keeps the verification running, so the test can see the busy label and that further typing
  // starts no second call.
  shell.account.outcome.hold();
  QTest::keyClicks(form().codeField(), QStringLiteral("12a3"));
  EXPECT_EQ(form().codeField()->text(), QStringLiteral("123"));
  EXPECT_FALSE(form().verifyButton()->hasTapHandler());
  // The 6 completes the code and starts the verification. The 7 is one digit too many: it neither
  // changes the text nor verifies again.
  QTest::keyClicks(form().codeField(), QStringLiteral("4567"));
  EXPECT_EQ(form().codeField()->text(), QStringLiteral("123456"));
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")).size(), 1);
  EXPECT_EQ(form().verifyButton()->label(), QStringLiteral("Verifying…"));
  shell.account.outcome.release();
}

// The failure empties the boxes but keeps the step. The error has to outlast that clearing, and
// goes away only with the next attempt.
TEST_F(CodeStepTest, AWrongCodeClearsTheBoxesAndShowsItsText) {
  shell.account.outcome.failNext(
      ApiException(ApiErrorKind::http, QStringLiteral("x"), 400, QStringLiteral("invalid_otp")));
  form().codeField()->setText(QStringLiteral("111111"));
  flush();
  EXPECT_EQ(form().codeField()->text(), QString());
  EXPECT_EQ(form().errorText(), QStringLiteral("That code is not valid."));
  EXPECT_EQ(form().step(), LoginStep::code);
  // A new full code verifies by itself again, which makes the second call.
  form().codeField()->setText(QStringLiteral("222222"));
  flush();
  EXPECT_EQ(calls().filter(QStringLiteral("verifyLogin")).size(), 2);
  EXPECT_EQ(form().errorText(), QString());
}

// While the cooldown runs, a caption stands in place of the button. The state is published to an
// open page, so the countdown has to start from a change and not only when the page is built.
TEST_F(CodeStepTest, TheResendControlFollowsTheCooldown) {
  SessionState state = pending();
  state.resendAllowedAt = inSeconds(2);
  shell.account.publish(state);
  EXPECT_FALSE(form().resendButton()->isVisible());
  EXPECT_EQ(form().resendCaption()->text(), QStringLiteral("Resend in 2s"));
  shell.scheduler.advance(1s);
  EXPECT_EQ(form().resendCaption()->text(), QStringLiteral("Resend in 1s"));
  shell.scheduler.advance(1s);
  EXPECT_TRUE(form().resendButton()->isVisible());
  EXPECT_TRUE(form().resendButton()->hasTapHandler());
  form().resendButton()->activate();
  EXPECT_TRUE(calls().contains(QStringLiteral("resendLoginCode")));
}

// The group starts on the code step, so the test first goes back to the phone step to type the
// number that has to survive.
TEST_F(CodeStepTest, ChangeNumberCancelsAndKeepsThePhone) {
  shell.account.publish(signedOut());
  form().phoneField()->setText(QStringLiteral("13800000000"));
  shell.account.publish(pending());
  // Two digits are too few to start a verification, so only the press below has an effect.
  form().codeField()->setText(QStringLiteral("12"));
  form().changeNumberButton()->activate();
  EXPECT_TRUE(calls().contains(QStringLiteral("cancelLogin")));
  // The code is emptied by the press itself, before the session reports a change.
  EXPECT_EQ(form().codeField()->text(), QString());
  // The fake records the cancel but publishes nothing, so the test plays the session's answer that
  // brings the phone step back.
  shell.account.publish(signedOut());
  EXPECT_EQ(form().step(), LoginStep::phone);
  EXPECT_EQ(form().phoneField()->text(), QStringLiteral("13800000000"));
}

}  // namespace
}  // namespace orvane::test
