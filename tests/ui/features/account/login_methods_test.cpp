// The sign-in methods: the masked phone, the code rule, and the linking flows over the fake
// account session, with virtual time for the resend cooldown.
#include <gtest/gtest.h>

#include "core/src/api/api_exception.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/fake_app_context.h"
#include "tests/support/wait_until.h"
#include "ui/features/account/login_methods_flow.h"
#include "ui/kit/state/account_model.h"

namespace orvane::test {
namespace {

// Two value tables drive the pure functions maskedPhone and isConfirmableCode. The fixture then
// signs in a user with a bound phone, loads the providers, and lets each test drive one
// LoginMethodsFlow. A refusal is queued with failNext just before the call it should hit, settle()
// runs the work until the flow is no longer busy, and the test then compares the step, the error
// and the logged session calls. Cooldown time moves only when a test advances the fake scheduler.
struct MaskRow {
  QString phone;
  QString shown;
};

class MaskedPhoneTest : public ::testing::TestWithParam<MaskRow> {};

TEST_P(MaskedPhoneTest, KeepsTheEndsOfLongNumbers) {
  EXPECT_EQ(maskedPhone(GetParam().phone), GetParam().shown);
}

// Seven characters are shown whole and eight become four stars plus the last four. The 14
// characters of +8613812345678 keep the first six and the last four. Each test is named after its
// phone's length, here 7, 8, 14 and 0, so a new row needs a length not yet used, because gtest
// wants unique names.
INSTANTIATE_TEST_SUITE_P(
    Phones, MaskedPhoneTest,
    ::testing::Values(MaskRow{QStringLiteral("1380000"), QStringLiteral("1380000")},
                      MaskRow{QStringLiteral("13800001"), QStringLiteral("****0001")},
                      MaskRow{QStringLiteral("+8613812345678"), QStringLiteral("+86138****5678")},
                      MaskRow{QString(), QString()}),
    [](const auto& info) { return "Length" + std::to_string(info.param.phone.size()); });

struct CodeRow {
  QString code;
  bool confirmable;
};

// Names are matched to rows by position, so this array and the Codes values below must keep the
// same order and the same length.
std::string codeRowName(std::size_t index) {
  static const char* const names[] = {"FiveDigits",  "SevenDigits", "InnerSpace",
                                      "OuterSpaces", "SixDigits",   "FullWidthDigits"};
  return names[index];
}

class ConfirmableCodeTest : public ::testing::TestWithParam<CodeRow> {};

TEST_P(ConfirmableCodeTest, SixDigitsOnceTrimmed) {
  EXPECT_EQ(isConfirmableCode(GetParam().code), GetParam().confirmable)
      << GetParam().code.toStdString();
}

// " 123456 " passes because trimming leaves six digits, while "123 456" keeps its inner space and
// fails. The full-width row has six characters that Unicode counts as digits, so a check built on
// QChar::isDigit would wrongly accept it.
INSTANTIATE_TEST_SUITE_P(Codes, ConfirmableCodeTest,
                         ::testing::Values(CodeRow{QStringLiteral("12345"), false},
                                           CodeRow{QStringLiteral("1234567"), false},
                                           CodeRow{QStringLiteral("123 456"), false},
                                           CodeRow{QStringLiteral(" 123456 "), true},
                                           CodeRow{QStringLiteral("123456"), true},
                                           CodeRow{QStringLiteral("１２３４５６"), false}),
                         [](const auto& info) { return codeRowName(info.index); });

// Builds the HTTP failure a server refusal gives. The flow's reaction depends on the code:
// reauthentication_required leads to another proof of identity, phone_already_bound to the
// conflict message.
ApiException refusedWith(int status, const char* code) {
  return ApiException(ApiErrorKind::http, QStringLiteral("refused"), status,
                      QString::fromLatin1(code));
}

class LoginMethodsFlowTest : public ::testing::Test {
 protected:
  // The flow member is already constructed when this body runs, so it learns of the signed-in user
  // and the providers from what is published here, not at its own construction.
  LoginMethodsFlowTest() {
    UserProfile profile;
    profile.userId = QStringLiteral("u-1");
    profile.phone = QStringLiteral("+8613800000000");
    profile.state = QStringLiteral("active");
    SessionState state;
    state.auth = AuthStateSignedIn{};
    state.user = profile;
    app.account.publish(state);
    // 30'000 ms is what the tests later read as 30 remaining seconds.
    app.account.challenge.resendAfterMs = 30'000;
    offer(true, true);
  }

  // Sets the fake's answer before the reload that fetches it, then waits until the account model
  // has it. Calling it again inside a test replaces the offer made by the constructor.
  void offer(bool google, bool phone) {
    app.account.providers = AuthProviders{google, phone};
    app.context->account().reloadProviders();
    runTask(waitUntil([this] { return app.context->account().providers().isReady(); }));
  }
  // Needs a flow that can finish: while the outcome is held, busy() stays true and this wait has
  // nothing to end it.
  void settle() {
    runTask(waitUntil([this] { return !flow->busy(); }));
  }
  // Gives an empty string for no error and "<literal>" for an error without a message key, so a
  // test can tell the two apart.
  QString errorKey() const {
    return flow->error() ? flow->error()->messageKey.value_or(QStringLiteral("<literal>"))
                         : QString();
  }

  // The session's calls besides the providers queries.
  QStringList sessionCalls() const {
    // Works on a copy, so filtering leaves the fake's own log as it was.
    QStringList calls = app.account.log.calls;
    calls.removeAll(QStringLiteral("authProviders"));
    return calls;
  }

  // Must stay declared before the flow, which is built from its account, clock and scheduler.
  // Members are destroyed in reverse order, so the flow can still make its cancel calls on a
  // living session.
  FakeAppContext app;
  std::unique_ptr<LoginMethodsFlow> flow =
      std::make_unique<LoginMethodsFlow>(app.context->account(), app.clock, app.scheduler);
};

TEST_F(LoginMethodsFlowTest, TheCooldownCountsDownAndThenAllowsAResend) {
  flow->startPhone();
  // The spaces around the number are deliberate: the logged call below shows it is sent trimmed.
  flow->setPhone(QStringLiteral("  +8613900000000 "));
  flow->sendPhone();
  settle();
  EXPECT_EQ(sessionCalls(), QStringList{QStringLiteral("startPhoneBinding(+8613900000000)")});
  EXPECT_EQ(flow->step(), BindingStep::phoneCode);
  EXPECT_EQ(flow->remainingSeconds(), 30);
  int changes = 0;
  // Connected only after the send has settled, so the count holds nothing but cooldown ticks.
  QObject::connect(flow.get(), &LoginMethodsFlow::changed, [&changes] { ++changes; });
  app.scheduler.advance(Millis(1000));
  EXPECT_EQ(flow->remainingSeconds(), 29);
  EXPECT_EQ(changes, 1);
  flow->sendPhone();  // still cooling down: nothing is sent
  EXPECT_EQ(app.account.log.count(QStringLiteral("startPhoneBinding(+8613900000000)")), 1);
  // One tick came from the first second and 29 come from these, which makes 30 changes when the
  // count reaches zero.
  app.scheduler.advance(Millis(29'000));
  EXPECT_EQ(flow->remainingSeconds(), 0);
  EXPECT_EQ(changes, 30);
  app.scheduler.advance(Millis(5'000));
  EXPECT_EQ(changes, 30);  // the ticker stopped itself
  flow->sendPhone();
  settle();
  EXPECT_EQ(app.account.log.count(QStringLiteral("startPhoneBinding(+8613900000000)")), 2);
}

TEST_F(LoginMethodsFlowTest, ReauthenticationGoesThroughTheBrowserAndRetries) {
  flow->startPhone();
  flow->setPhone(QStringLiteral("+8613900000000"));
  // Fails only the next call, the first startPhoneBinding. The browser sign-in and the repeated
  // binding then succeed, which gives the three calls below.
  app.account.outcome.failNext(refusedWith(403, "reauthentication_required"));
  flow->sendPhone();
  settle();
  EXPECT_EQ(sessionCalls(), (QStringList{QStringLiteral("startPhoneBinding(+8613900000000)"),
                                         QStringLiteral("authenticateGoogle(, reauthenticate)"),
                                         QStringLiteral("startPhoneBinding(+8613900000000)")}));
  EXPECT_EQ(flow->step(), BindingStep::phoneCode);
  // The refusal was dealt with on the way, so it must not remain as an error for the user.
  EXPECT_EQ(flow->error(), std::nullopt);

  flow->setCode(QStringLiteral("123456"));
  flow->verifyPhone();
  settle();
  EXPECT_EQ(flow->step(), BindingStep::idle);
  EXPECT_TRUE(flow->succeeded());
  // A used code is not kept once the binding has succeeded.
  EXPECT_TRUE(flow->code().isEmpty());
}

TEST_F(LoginMethodsFlowTest, ReauthenticationWithoutGoogleIsUnavailable) {
  // Takes Google away, and with it the browser route for proving identity that the previous test
  // used.
  offer(false, true);
  flow->startPhone();
  flow->setPhone(QStringLiteral("+8613900000000"));
  app.account.outcome.failNext(refusedWith(403, "reauthentication_required"));
  flow->sendPhone();
  settle();
  EXPECT_EQ(errorKey(), QStringLiteral("accountBindingReauthUnavailable"));
  // The flow stays at the phone step with its error, and no browser sign-in was tried.
  EXPECT_EQ(flow->step(), BindingStep::phone);
  EXPECT_EQ(app.account.log.count(QStringLiteral("authenticateGoogle(, reauthenticate)")), 0);
}

TEST_F(LoginMethodsFlowTest, AConflictOnVerificationNamesIt) {
  flow->startPhone();
  flow->setPhone(QStringLiteral("+8613900000000"));
  flow->sendPhone();
  settle();
  flow->setCode(QStringLiteral("123456"));
  // Queued after the send has settled; any earlier and it would hit startPhoneBinding instead of
  // the verification.
  app.account.outcome.failNext(refusedWith(409, "phone_already_bound"));
  flow->verifyPhone();
  settle();
  EXPECT_EQ(errorKey(), QStringLiteral("accountBindingConflict"));
  // A refused code leaves the flow at the code step instead of dropping back to idle.
  EXPECT_EQ(flow->step(), BindingStep::phoneCode);
  EXPECT_FALSE(flow->succeeded());
}

TEST_F(LoginMethodsFlowTest, CancelWhileTheBrowserWaitsReturnsToIdleWithoutAnError) {
  // Holding the outcome keeps the sign-in pending, so the browser step can be seen and cancelled
  // midway.
  app.account.outcome.hold();
  flow->linkGoogle();
  EXPECT_EQ(flow->step(), BindingStep::browser);
  EXPECT_TRUE(flow->busy());
  flow->cancel();
  EXPECT_EQ(flow->step(), BindingStep::idle);
  EXPECT_FALSE(flow->busy());
  // The late end of the sign-in (here a failure) changes nothing.
  app.account.outcome.failNext(
      ApiException::transport(QStringLiteral("Google sign-in cancelled"), true));
  app.account.outcome.release();
  runTask(waitUntil([this] { return !app.account.outcome.isHeld(); }));
  // Lets events queued by the released call run before checking that they changed nothing.
  QCoreApplication::processEvents();
  EXPECT_EQ(flow->step(), BindingStep::idle);
  EXPECT_EQ(flow->error(), std::nullopt);
  EXPECT_FALSE(flow->busy());
  // cancel() ends both kinds of work, phone binding and login, though only a Google link was open.
  EXPECT_EQ(sessionCalls(),
            (QStringList{QStringLiteral("authenticateGoogle(, link)"),
                         QStringLiteral("cancelPhoneBinding"), QStringLiteral("cancelLogin")}));
}

// The mirror of the browser case: a refused Google link sends a code to the phone already bound,
// and a correct code repeats the link by itself.
TEST_F(LoginMethodsFlowTest, LinkingGoogleMayAskForTheCurrentPhoneFirst) {
  app.account.outcome.failNext(refusedWith(403, "reauthentication_required"));
  flow->linkGoogle();
  settle();
  EXPECT_EQ(flow->step(), BindingStep::currentPhoneCode);
  // The code for the current phone starts the same 30 second cooldown as one for a new number.
  EXPECT_EQ(flow->remainingSeconds(), 30);
  flow->setCode(QStringLiteral("654321"));
  flow->verifyCurrent();
  settle();
  EXPECT_EQ(sessionCalls(),
            (QStringList{QStringLiteral("authenticateGoogle(, link)"),
                         QStringLiteral("startReauth"), QStringLiteral("verifyReauth(654321)"),
                         QStringLiteral("authenticateGoogle(, link)")}));
  EXPECT_EQ(flow->step(), BindingStep::idle);
  EXPECT_TRUE(flow->succeeded());
}

TEST_F(LoginMethodsFlowTest, AFailedLinkReturnsToIdleWithItsError) {
  app.account.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
  flow->linkGoogle();
  settle();
  EXPECT_EQ(flow->step(), BindingStep::idle);
  EXPECT_EQ(errorKey(), QStringLiteral("errorNetwork"));
}

TEST_F(LoginMethodsFlowTest, TheOfferIsKeptWhileAReloadRunsOrFailed) {
  EXPECT_TRUE(flow->offer(LoginMethod::google).offered);
  app.account.outcome.hold();
  app.context->account().reloadProviders();
  // Loading and offered hold together: a reload does not withdraw the offer already known.
  EXPECT_TRUE(flow->offer(LoginMethod::google).loading);
  EXPECT_TRUE(flow->offer(LoginMethod::google).offered);
  EXPECT_EQ(unlinkedDetailKey(flow->offer(LoginMethod::phone)),
            QStringLiteral("accountMethodsLoading"));
  // Queued before the release, so that the held reload ends as a failure.
  app.account.outcome.failNext(ApiException::transport(QStringLiteral("offline")));
  app.account.outcome.release();
  runTask(waitUntil([this] { return app.context->account().providers().isFailed(); }));
  EXPECT_TRUE(flow->offer(LoginMethod::google).offered);
  EXPECT_EQ(unlinkedDetailKey(flow->offer(LoginMethod::phone)),
            QStringLiteral("accountMethodsLoadFailed"));
}

TEST_F(LoginMethodsFlowTest, DisposalCancelsAnOpenFlow) {
  // Makes no session call itself, so the log below holds only the two cancels from the disposal.
  flow->startPhone();
  flow.reset();
  EXPECT_EQ(sessionCalls(),
            (QStringList{QStringLiteral("cancelPhoneBinding"), QStringLiteral("cancelLogin")}));
}

TEST_F(LoginMethodsFlowTest, AvailableOnlyToASignedInUserOfASessionManager) {
  EXPECT_TRUE(flow->available());
  app.account.withSessionManager = false;
  EXPECT_FALSE(flow->available());
  // Restored first, so that the next false comes from the signed-out state alone.
  app.account.withSessionManager = true;
  app.account.publish(SessionState{});
  EXPECT_FALSE(flow->available());
}

}  // namespace
}  // namespace orvane::test
