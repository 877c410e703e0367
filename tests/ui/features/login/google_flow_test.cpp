// Google sign-in end to end in one process: the account facade and the real session manager
// against the loopback service double, the loopback receiver, and a "browser" that follows the
// return address with QNetworkAccessManager.
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>

#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/loopback_google_browser.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/loopback_port.h"
#include "ui/features/account/session_manager_account_session.h"

namespace orvane::test {
namespace {

const QString kTransactionsPath = QStringLiteral("/api/client/v1/auth/google/transactions");
const QString kExchangePath = QStringLiteral("/api/client/v1/auth/google/exchange");
// Made of letters, digits, `-` and `_` only, so it can stand in a query unescaped and has to reach
// the exchange request unchanged.
const QByteArray kTicket = "T0123456789abcdefghijklmnopqrstuvwxyzABCD-_";

// A free coroutine with a pointer parameter: parameters are copied into the coroutine frame, while
// the captures of a coroutine lambda would die with the lambda.
QCoro::Task<void> noteReturn(int* returns) {
  ++*returns;
  co_return;
}

class GoogleFlowTest : public SessionFixture {
 protected:
  GoogleFlowTest() {
    // The answer is pieced together because the service's address is known only at run time. The
    // authorization address ends in `/login/google/start?state=abc`, which the first test looks
    // for.
    service.respondJson("POST", kTransactionsPath, 200,
                        QByteArray(R"({"transaction_id": "tx-1", "authorization_url": ")") +
                            service.url(QStringLiteral("/login/google/start")).toEncoded() +
                            "?state=abc\"}");
    service.respondJson("POST", kExchangePath, 200, sessionJson("acc-g", "ref-g"));
    // Requests to the loopback address have to go out directly, whatever proxy the machine has
    // set.
    network.setProxy(QNetworkProxy::NoProxy);
  }

  // The user's browser: it is given the authorization address and, when `follow` is set, comes
  // back to the return address the service was given, as the sign-in page would send it.
  QCoro::Task<void> openInBrowser(QString address) {
    opened << address;
    const QUrl returnAddress(
        QString::fromStdString(bodyOf(requestsTo(kTransactionsPath).last())["return_uri"]));
    returnPorts << quint16(returnAddress.port());
    if (follow) {
      QUrl callback = returnAddress;
      callback.setQuery(QByteArray("transaction_id=tx-1&ticket=") + kTicket);
      // The request is started but not awaited. It completes on the event loop while the sign-in
      // goes on, and the first test waits for the reply itself.
      reply = network.get(QNetworkRequest(callback));
    }
    co_return;
  }

  QNetworkAccessManager network;
  QNetworkReply* reply = nullptr;
  bool follow = true;
  QStringList opened;
  QList<quint16> returnPorts;
  int returns = 0;
  // Declared last, so the lists and counters its callbacks write to are built before it and
  // destroyed after it. The browser gets the fixture's scheduler, which lets a test reach the
  // timeout without real waiting.
  SessionManagerAccountSession account{
      *manager, [this] {
        return std::make_unique<LoopbackGoogleBrowser>(
            [this](QString address) { return openInBrowser(std::move(address)); },
            [this] { return noteReturn(&returns); }, scheduler);
      }};
};

TEST_F(GoogleFlowTest, TheUserEndsUpSignedIn) {
  // Returns once the whole sign-in is done, by which time the browser's own reply may still be on
  // its way.
  runTask(account.authenticateGoogle(QStringLiteral("INV")));

  EXPECT_TRUE(manager->isSignedIn());
  EXPECT_TRUE(account.state().isSignedIn());
  EXPECT_EQ(returns, 1);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/login/google/start?state=abc")));
  ASSERT_NE(reply, nullptr);
  // The page text can be read only after the reply has finished.
  waitFor([&] { return reply->isFinished(); });
  EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
  EXPECT_EQ(QString::fromUtf8(reply->readAll()),
            QStringLiteral("Return to Orvane to finish signing in. You can close this tab.\n"
                           "请返回 Orvane 完成登录，此页面可以关闭。"));
  EXPECT_EQ(bodyOf(requestsTo(kExchangePath).last())["ticket"], kTicket.toStdString());
  // The receiver no longer listens once the sign-in is over.
  EXPECT_FALSE(loopbackPortAccepts(returnPorts.first()));
  reply->deleteLater();
}

TEST_F(GoogleFlowTest, CancellingClosesThePort) {
  follow = false;
  // The task runs up to its first wait without being awaited, so the test can act while the
  // sign-in is pending.
  auto signingIn = account.authenticateGoogle();
  // The address is opened only after the transaction request, so from here on `returnPorts` has an
  // entry.
  waitFor([&] { return !opened.isEmpty(); });
  EXPECT_TRUE(loopbackPortAccepts(returnPorts.first()));
  account.cancelLogin();
  try {
    // Awaiting the task rethrows its failure here; the next line is reached only if the sign-in
    // wrongly succeeded.
    runTask(std::move(signingIn));
    ADD_FAILURE() << "no failure";
  } catch (const ApiException& error) {
    // The failure is marked as cancelled, which lets a caller tell it from a real error.
    EXPECT_TRUE(error.cancelled());
  }
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_FALSE(loopbackPortAccepts(returnPorts.first()));
}

TEST_F(GoogleFlowTest, ATimeOutClosesThePort) {
  follow = false;
  auto signingIn = account.authenticateGoogle();
  waitFor([&] { return !opened.isEmpty(); });
  // Moves virtual time by exactly the limit, which is enough to end the wait.
  scheduler.advance(LoopbackGoogleBrowser::kTimeout);
  try {
    runTask(std::move(signingIn));
    ADD_FAILURE() << "no failure";
  } catch (const ApiLocalizedException& error) {
    // A time-out carries a message key and not a finished text, so the user interface can word it
    // in its own language.
    EXPECT_EQ(error.errorMessage().key, QStringLiteral("googleSignInTimeout"));
  }
  EXPECT_FALSE(manager->isSignedIn());
  EXPECT_FALSE(loopbackPortAccepts(returnPorts.first()));
}

}  // namespace
}  // namespace orvane::test
