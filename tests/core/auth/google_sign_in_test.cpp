// Google sign-in: the exchange with the service and the session manager's handling of it.
#include <QRegularExpression>
#include <QUrlQuery>

#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/google_proof.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_google_auth_browser.h"

namespace orvane::test {
namespace {

// A login and a linking begin at different paths, without and with the access token, but both
// finish at kExchangePath.
const QString kTransactionsPath = QStringLiteral("/api/client/v1/auth/google/transactions");
const QString kLinkTransactionsPath = QStringLiteral("/api/client/v1/me/google/transactions");
const QString kExchangePath = QStringLiteral("/api/client/v1/auth/google/exchange");
// 1 + 10 + 26 + 4 + 2 characters make 43, the length of 32 bytes in unpadded base64url. The final
// `-` and `_` cover the two signs that this alphabet has in place of `+` and `/`.
const QString kTicket = QStringLiteral("T0123456789abcdefghijklmnopqrstuvwxyzABCD-_");  // 43

// Sets up a sign-in that succeeds: the service begins transaction tx-1, the fake browser opens the
// address and returns a callback with a ticket, and the exchange answers with a session. Each test
// that needs a failure or another course replaces one of these parts before it calls
// authenticateGoogle.
class GoogleSignInTest : public SessionFixture {
 protected:
  GoogleSignInTest() {
    scriptTransaction(service.url(QStringLiteral("/login/google/start")).toString() +
                      QStringLiteral("?state=abc"));
    service.respondJson("POST", kExchangePath, 200, sessionJson("acc-g", "ref-g"));
    browser.callback = callbackWith(QStringLiteral("tx-1"), kTicket);
  }

  // The address goes into the JSON unescaped, so it must be free of quotes and backslashes.
  // Scripting a path again replaces its earlier answer, which the test of the foreign address
  // relies on.
  void scriptTransaction(const QString& authorizationUrl, const QString& path = kTransactionsPath) {
    service.respondJson("POST", path, 200,
                        QByteArray(R"({"transaction_id": "tx-1", "authorization_url": ")") +
                            authorizationUrl.toUtf8() + "\"}");
  }
  QUrl callbackWith(const QString& transactionId, const QString& ticket,
                    const QString& extra = {}) const {
    QUrl url = browser.returnAddress;
    // The ticket is percent-encoded so that `+` and `/` arrive as %2B and %2F and the manager
    // judges the very characters the test chose. `extra` is appended as it is and must bring its
    // own leading `&`.
    url.setQuery(QStringLiteral("transaction_id=") + transactionId + QStringLiteral("&ticket=") +
                 QString::fromLatin1(QUrl::toPercentEncoding(ticket)) + extra);
    return url;
  }

  // A member of the fixture and not a local, so it outlives a sign-in that is still running while
  // a test cancels it.
  FakeGoogleAuthBrowser browser;
};

TEST_F(GoogleSignInTest, SignsInWithAVerifiedTicket) {
  // The blanks around the code are there to be trimmed; the begin request must carry plain "INV".
  runTask(manager->authenticateGoogle(browser, QStringLiteral(" INV ")));

  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-g"));
  // The device is registered with the access token that the exchange has just delivered.
  EXPECT_EQ(requestsTo(kDevicesPath).last().header("authorization"), "Bearer acc-g");
  ASSERT_TRUE(browser.opened);
  EXPECT_EQ(QUrlQuery(*browser.opened).queryItemValue(QStringLiteral("state")),
            QStringLiteral("abc"));

  const RecordedRequest begin = requestsTo(kTransactionsPath).last();
  // There is no session at this point, so the begin request has no token to send.
  EXPECT_FALSE(begin.hasHeader("authorization"));
  const auto beginBody = bodyOf(begin);
  EXPECT_EQ(beginBody["purpose"], "login");
  EXPECT_EQ(beginBody["return_uri"], browser.returnAddress.toString().toStdString());
  EXPECT_EQ(beginBody["invite_code"], "INV");
  const auto exchange = bodyOf(requestsTo(kExchangePath).last());
  EXPECT_EQ(exchange["transaction_id"], "tx-1");
  EXPECT_EQ(exchange["ticket"], kTicket.toStdString());
  // The exchange must name the same client instance as the begin request, or the two could not be
  // matched to each other.
  EXPECT_EQ(exchange["client_instance_id"], beginBody["client_instance_id"]);
  // This is PKCE: the begin request shows only the challenge, the unpadded base64url SHA-256 of
  // the verifier, and the verifier itself first appears in the exchange. Hashing it here proves
  // that both came from the same secret.
  const QString verifier = QString::fromStdString(exchange["code_verifier"].get<std::string>());
  EXPECT_EQ(verifier.size(), 43);
  EXPECT_EQ(beginBody["code_challenge"], googleCodeChallenge(verifier).toStdString());

  // Signed in: a second login is refused before anything is sent.
  const auto before = service.requests().size();
  const auto again = failureOf<ApiException>(manager->authenticateGoogle(browser));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->messageText(),
            QStringLiteral("Google sign-in already running or already signed in"));
  EXPECT_EQ(service.requests().size(), before);
}

TEST_F(GoogleSignInTest, LinkingUsesTheAccessTokenAndUpdatesTheUser) {
  signIn();
  scriptTransaction(service.url(QStringLiteral("/login/google/start")).toString(),
                    kLinkTransactionsPath);
  // Replaces the constructor's answer: linking yields a user and no tokens, so the session must
  // keep those it has. That is why ref-1 is still in the store at the end.
  service.respondJson("POST", kExchangePath, 200,
                      R"({"user": {"user_id": "u-1", "phone": "", "email": "a@b",
                                   "google_linked": true, "state": "active"}})");
  runTask(manager->authenticateGoogle(browser, QString(), QStringLiteral("link")));
  EXPECT_EQ(requestsTo(kLinkTransactionsPath).last().header("authorization"), "Bearer acc-1");
  // A missing invite code is sent as an empty string and not left out.
  EXPECT_EQ(bodyOf(requestsTo(kLinkTransactionsPath).last())["invite_code"], "");
  EXPECT_TRUE(manager->state().user->googleLinked);
  EXPECT_EQ(store.values.value(keychain_items::kRefreshToken), QStringLiteral("ref-1"));
}

TEST_F(GoogleSignInTest, AForeignAuthorizationAddressIsRefusedBeforeTheBrowserOpensIt) {
  scriptTransaction(QStringLiteral("https://accounts.example.com/login/google/start"));
  const auto error = failureOf<ApiException>(manager->authenticateGoogle(browser));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
  EXPECT_EQ(error->messageText(), QStringLiteral("Invalid Google authorization URL"));
  EXPECT_FALSE(browser.opened);
  // The refusal comes between the first answer and the browser, so nothing is opened and no ticket
  // is exchanged.
  EXPECT_EQ(requestCount("POST", kExchangePath), 0);
  EXPECT_FALSE(manager->isSignedIn());
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(manager->state().errorMessage, (ApiErrorMessage{QStringLiteral("errorDecoding"), {}}));
}

TEST_F(GoogleSignInTest, AuthorizationAddressRules) {
  const QUrl base(QStringLiteral("https://api.example.com"));
  struct Case {
    const char* url;
    bool accepted;
  };
  // Scheme, host and port must equal those of the base, and the path must match exactly. An
  // upper-case host and an explicit :443 pass because they mean the same https origin, while a
  // trailing slash or any user info does not. The query is free.
  for (const Case& c : std::initializer_list<Case>{
           {"https://api.example.com/login/google/start?x=1&y=2", true},
           {"https://API.example.com:443/login/google/start", true},
           {"https://api.example.com:8443/login/google/start", false},
           {"https://evil.example/login/google/start", false},
           {"https://user:pw@api.example.com/login/google/start", false},
           {"https://user@api.example.com/login/google/start", false},
           {"https://api.example.com/login/google/start/", false},
           {"https://api.example.com/other", false},
           {"http://api.example.com/login/google/start", false},
           {"javascript:alert(1)", false},
       }) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(GoogleAuthApi::isAcceptedAuthorizationUrl(QUrl(QString::fromLatin1(c.url)), base),
              c.accepted);
  }
  const QUrl loopback(QStringLiteral("http://127.0.0.1:8080"));
  EXPECT_TRUE(GoogleAuthApi::isAcceptedAuthorizationUrl(
      QUrl(QStringLiteral("http://127.0.0.1:8080/login/google/start")), loopback));
  EXPECT_FALSE(GoogleAuthApi::isAcceptedAuthorizationUrl(
      QUrl(QStringLiteral("http://127.0.0.1:8081/login/google/start")), loopback));
  EXPECT_FALSE(GoogleAuthApi::isAcceptedAuthorizationUrl(
      QUrl(QStringLiteral("http://localhost:8080/login/google/start")),
      QUrl(QStringLiteral("http://localhost:8080"))));
}

TEST_F(GoogleSignInTest, CallbacksThatDoNotProveTheTransactionAreRefused) {
  struct Case {
    QUrl callback;
    bool missingTicket;  // else googleSignInFailed
  };
  // The first two callbacks carry a well-formed ticket but name another transaction or report an
  // error. The others name tx-1 and fail on the ticket: 42 or 44 characters in place of 43, a `+`
  // or `/` from the ordinary base64 alphabet at the right length, or none at all.
  const std::vector<Case> cases{
      {callbackWith(QStringLiteral("tx-other"), kTicket), false},
      {callbackWith(QStringLiteral("tx-1"), kTicket, QStringLiteral("&error=access_denied")),
       false},
      {callbackWith(QStringLiteral("tx-1"), kTicket.left(42)), true},
      {callbackWith(QStringLiteral("tx-1"), kTicket + u'A'), true},
      {callbackWith(QStringLiteral("tx-1"), kTicket.left(42) + u'+'), true},
      {callbackWith(QStringLiteral("tx-1"), kTicket.left(42) + u'/'), true},
      {QUrl(browser.returnAddress.toString() + QStringLiteral("?transaction_id=tx-1")), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.callback.toString().toStdString());
    browser.callback = c.callback;
    // The two groups fail with different exception types, so each needs its own failureOf.
    if (c.missingTicket) {
      const auto error = failureOf<ApiException>(manager->authenticateGoogle(browser));
      ASSERT_TRUE(error);
      EXPECT_EQ(error->messageText(), QStringLiteral("Missing Google sign-in ticket"));
    } else {
      const auto error = failureOf<ApiLocalizedException>(manager->authenticateGoogle(browser));
      ASSERT_TRUE(error);
      EXPECT_EQ(error->errorMessage().key, QStringLiteral("googleSignInFailed"));
    }
  }
  // Counted once after all cases: none of the callbacks may have led to an exchange.
  EXPECT_EQ(requestCount("POST", kExchangePath), 0);
  EXPECT_FALSE(manager->isSignedIn());
}

TEST_F(GoogleSignInTest, ACancelWhileTheBrowserWaitsEndsTheSignIn) {
  // The browser now keeps its callback back, so the sign-in stays parked at that step until it is
  // cancelled.
  browser.waitForDelivery = true;
  auto running = manager->authenticateGoogle(browser);
  // A phone login may not start meanwhile, and changes nothing.
  const auto phone = failureOf<ApiException>(manager->startLogin(QStringLiteral("+1"), {}));
  ASSERT_TRUE(phone);
  EXPECT_EQ(phone->messageText(), QStringLiteral("Google sign-in still running"));
  EXPECT_EQ(requestCount("POST", kChallengesPath), 0);

  manager->cancelLogin();
  // A task can be moved but not copied, hence the std::move when the running sign-in is finally
  // awaited.
  const auto error = failureOf<ApiException>(std::move(running));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->cancelled());
  EXPECT_EQ(error->messageText(), QStringLiteral("Google sign-in cancelled"));
  EXPECT_EQ(browser.cancels, 1);
  EXPECT_FALSE(manager->state().errorMessage);             // a cancel is no failure to show
  runTask(manager->startLogin(QStringLiteral("+1"), {}));  // no longer running
}

TEST_F(GoogleSignInTest, ACancelDuringTheExchangeLogsOutTheHalfMadeSession) {
  service.hold("POST", kExchangePath);
  auto running = manager->authenticateGoogle(browser);
  // Once this returns, the ticket is at the service and the answer is still open, which is where
  // the cancel has to fall.
  auto exchange = runTask(service.takeHeld());
  manager->cancelLogin();
  // The service has made a session that the cancelled client will not use. The manager has to wait
  // for this answer, since it needs ref-g from it to log that session out.
  exchange->respondJson(200, sessionJson("acc-g", "ref-g"));

  const auto error = failureOf<ApiException>(std::move(running));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->cancelled());
  EXPECT_EQ(error->messageText(), QStringLiteral("Google sign-in cancelled"));
  // An ASSERT, because the next line calls last(), which needs a recorded logout.
  ASSERT_EQ(requestCount("POST", kLogoutPath), 1);
  EXPECT_EQ(bodyOf(requestsTo(kLogoutPath).last())["refresh_token"], "ref-g");
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));
}

TEST_F(GoogleSignInTest, ACancelDuringTheAdoptionLogsOutTheAdoptedSession) {
  store.writeOutcome.hold();  // the refresh-token write of the adoption
  auto running = manager->authenticateGoogle(browser);
  // A recorded write shows that the exchange is over and the adoption has begun, so this cancel
  // comes one step later than in the test above.
  waitFor([&] { return !store.writes.isEmpty(); });
  manager->cancelLogin();
  // Lets the held write finish. The refresh token may reach the store by this, so the manager has
  // to remove it again as well as log out.
  store.writeOutcome.release();

  const auto error = failureOf<ApiException>(std::move(running));
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->cancelled());
  EXPECT_EQ(bodyOf(requestsTo(kLogoutPath).last())["refresh_token"], "ref-g");
  EXPECT_FALSE(store.values.contains(keychain_items::kRefreshToken));
  EXPECT_FALSE(manager->isSignedIn());
}

TEST_F(GoogleSignInTest, ProvidersOfTheService) {
  // The 1 is a number and not a JSON boolean, so it must count as false. A 404 then reads as a
  // service that offers neither provider, whereas a 500 is passed on as a failure.
  service.respondJson("GET", QStringLiteral("/api/client/v1/auth/providers"), 200,
                      R"({"google": true, "phone_binding": 1})");
  EXPECT_EQ(runTask(manager->authProviders()), (AuthProviders{true, false}));
  service.respondJson("GET", QStringLiteral("/api/client/v1/auth/providers"), 404,
                      errorJson("not_found"));
  EXPECT_EQ(runTask(manager->authProviders()), (AuthProviders{false, false}));
  service.respondJson("GET", QStringLiteral("/api/client/v1/auth/providers"), 500,
                      errorJson("internal_error"));
  EXPECT_TRUE(failureOf<ApiException>(manager->authProviders()));
}

TEST(GoogleProofTest, ProofsAreFreshUrlSafeAndUnpadded) {
  const QString a = googleProof();
  EXPECT_EQ(a.size(), 43);
  // The anchors and the fixed count also rule out `=` padding and the `+` and `/` of ordinary
  // base64.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9_-]{43}$")).match(a).hasMatch());
  EXPECT_NE(googleProof(), a);
  // RFC 7636, appendix B.
  EXPECT_EQ(googleCodeChallenge(QStringLiteral("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk")),
            QStringLiteral("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

}  // namespace
}  // namespace orvane::test
