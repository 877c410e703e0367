// The loopback receiver of Google sign-in over real sockets on 127.0.0.1, with virtual time.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpSocket>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/auth/loopback_google_browser.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/state_exception.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/loopback_port.h"
#include "tests/support/run_task.h"
#include "tests/support/wait_until.h"

namespace orvane::test {
namespace {

const QUrl kAuthorization(QStringLiteral("https://accounts.example/start?state=s"));
// The question mark is part of the constant, so it can be joined straight onto a path; the
// comparison with the callback's query puts it back, since QUrl leaves it out.
const QByteArray kQuery = "?transaction_id=tx-1&ticket=T0123456789abcdefghijklmnopqrstuvwxyzABCD-_";

// Once done is true, exactly one of callback and failure is set.
struct RunOutcome {
  bool done = false;
  std::optional<QUrl> callback;
  std::exception_ptr failure;
};

// Turns the end of a run, good or bad, into plain fields that a test can poll. The browser and the
// outcome are held by reference across the await, so both must outlive the task.
QCoro::Task<void> runInto(LoopbackGoogleBrowser& browser, GoogleAuthBrowser::BeginStep begin,
                          RunOutcome& outcome) {
  try {
    auto running = browser.authenticate(std::move(begin));
    outcome.callback = co_await running;
  } catch (...) {
    outcome.failure = std::current_exception();
  }
  // Set last on both paths, so whoever sees done can read the result at once.
  outcome.done = true;
}

// The address is recorded before the wait on the gate, so a test can learn the port and path while
// the begin step is still unanswered. The address and the gate are taken by value because the
// coroutine outlives the call that started it.
QCoro::Task<QUrl> answerBegin(QUrl returnAddress, QList<QUrl>* seen, AsyncLatch gate) {
  seen->append(returnAddress);
  co_await gate.wait();
  co_return kAuthorization;
}

// Stands in for the system browser: it notes the address and finishes at once.
QCoro::Task<void> recordOpen(QStringList* opened, QString url) {
  opened->append(url);
  co_return;
}

// One request on a fresh connection; answers every byte until the receiver closes.
QByteArray exchange(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  // The socket may still be connecting here; Qt keeps the bytes and sends them once the connection
  // is up.
  socket.write(request);
  QByteArray received;
  // Only the closing of the connection ends the wait, so a receiver that answered but kept the
  // connection open would not get through. An empty result means no bytes came back, either
  // because it closed without an answer or because nobody was listening.
  runTask(waitUntil([&] {
    received += socket.readAll();
    return socket.state() == QAbstractSocket::UnconnectedState;
  }));
  // One more read, so that bytes still buffered when the connection closed are not lost.
  received += socket.readAll();
  return received;
}

QByteArray get(const QByteArray& target, quint16 port, const QByteArray& method = "GET") {
  return method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
         "\r\nUser-Agent: test\r\n\r\n";
}

// Each header is matched with its line breaks on both sides, so a longer value or a name that
// merely ends the same way does not pass.
void expectSecurityHeaders(const QByteArray& response) {
  EXPECT_TRUE(response.contains("\r\nCache-Control: no-store\r\n")) << response.toStdString();
  EXPECT_TRUE(response.contains("\r\nReferrer-Policy: no-referrer\r\n"));
  EXPECT_TRUE(response.contains(
      "\r\nContent-Security-Policy: default-src 'none'; frame-ancestors 'none'\r\n"));
  EXPECT_TRUE(response.contains("\r\nConnection: close\r\n"));
}

// A run begins with start(), and port() and callbackPath() are usable only after the begin step
// has put an address in seen. The gate is open from the constructor on; a test that wants the
// begin step to hang puts in a fresh latch before start().
class LoopbackBrowserTest : public ::testing::Test {
 protected:
  LoopbackBrowserTest() { gate.set(); }

  // Starts a run; the begin step answers once `gate` is set.
  void start() {
    // An earlier run must be done before this point, because it writes into the same outcome and
    // its task is replaced just below.
    outcome = RunOutcome{};
    running.emplace(runInto(
        browser, [this](QUrl address) { return answerBegin(address, &seen, gate); }, outcome));
  }
  // The count is a total over the test, since opened is not cleared between runs. The wait also
  // ends when the run is over, so a run that fails early shows up in the checks instead of hanging
  // here.
  void waitForOpen(qsizetype count = 1) {
    runTask(waitUntil([&] { return opened.size() >= count || outcome.done; }));
  }
  // Taken from the last return address and not from the receiver, so it still gives the old port
  // after the run has closed it.
  quint16 port() const { return quint16(seen.last().port()); }
  QByteArray callbackPath() const { return seen.last().path(QUrl::FullyEncoded).toLatin1(); }
  template <typename E>
  E failureOf() {
    // Waits for the end of the run, then rethrows the stored exception so that the catch clauses
    // can sort it by type; a copy of the E is returned. Another exception, or a run that
    // succeeded, is recorded as a test failure and leaves by a throw, since there is no E to
    // return.
    runTask(waitUntil([&] { return outcome.done; }));
    try {
      if (outcome.failure)
        std::rethrow_exception(outcome.failure);
    } catch (const E& error) {
      return error;
    } catch (const std::exception& other) {
      ADD_FAILURE() << "other failure: " << other.what();
      throw;
    }
    ADD_FAILURE() << "no failure";
    throw std::runtime_error("no failure");
  }

  // The order matters for destruction, which goes backwards: the task goes before the outcome and
  // the browser it refers to, and the browser goes before the scheduler and the lists its steps
  // write to.
  FakeScheduler scheduler;
  QStringList opened;
  QList<QUrl> seen;
  AsyncLatch gate;
  LoopbackGoogleBrowser browser{
      [this](QString url) { return recordOpen(&opened, std::move(url)); }, {}, scheduler};
  RunOutcome outcome;
  std::optional<QCoro::Task<void>> running;
};

TEST_F(LoopbackBrowserTest, TheReturnAddressIsLoopbackWithAFreshProofEachRun) {
  // 43 characters of the URL-safe Base64 alphabet are what 32 bytes take without padding.
  static const QRegularExpression kPath(QStringLiteral("^/oauth/google/[A-Za-z0-9_-]{43}$"));
  for (int run = 0; run < 2; ++run) {
    start();
    // The second pass waits for a total of two openings, because the first one is still in the
    // list.
    waitForOpen(run + 1);
    const QUrl address = seen.last();
    EXPECT_EQ(address.scheme(), QStringLiteral("http"));
    EXPECT_EQ(address.host(), QStringLiteral("127.0.0.1"));
    EXPECT_GT(address.port(), 0);
    EXPECT_TRUE(kPath.match(address.path()).hasMatch()) << address.toString().toStdString();
    EXPECT_FALSE(address.hasQuery());
    EXPECT_EQ(opened.last(), kAuthorization.toString(QUrl::FullyEncoded));
    browser.cancel();
    // The run has to be over before the next start(), as a second authenticate during a run is
    // refused with a StateException.
    runTask(waitUntil([&] { return outcome.done; }));
  }
  ASSERT_EQ(seen.size(), 2);
  EXPECT_NE(seen[0].path(), seen[1].path());
}

TEST_F(LoopbackBrowserTest, TheRightGetIsAnsweredAndHandedOnUnchangedAndASecondIsRefused) {
  start();
  waitForOpen();
  const QByteArray target = callbackPath() + kQuery;
  const QByteArray response = exchange(port(), get(target, port()));
  EXPECT_TRUE(response.startsWith("HTTP/1.1 200 OK\r\n")) << response.toStdString();
  expectSecurityHeaders(response);
  EXPECT_TRUE(response.contains("\r\nContent-Type: text/plain; charset=utf-8\r\n"));
  // The blank line is part of the match, so the text must be the whole body, with nothing before
  // or after it.
  EXPECT_TRUE(response.endsWith(
      QStringLiteral("\r\n\r\nReturn to Orvane to finish signing in. You can close this tab.\n"
                     "请返回 Orvane 完成登录，此页面可以关闭。")
          .toUtf8()));

  runTask(waitUntil([&] { return outcome.done; }));
  ASSERT_TRUE(outcome.callback) << "failed";
  // Path and query are compared in their encoded form, so a decoding or re-encoding on the way
  // would show.
  EXPECT_EQ(outcome.callback->path(QUrl::FullyEncoded).toLatin1(), callbackPath());
  EXPECT_EQ("?" + outcome.callback->query(QUrl::FullyEncoded).toLatin1(), kQuery);
  // The port is closed after success: a second GET finds nobody.
  EXPECT_FALSE(loopbackPortAccepts(port()));
}

// The request is a function because the path and the port are known only after the run has
// started.
struct RefusedCase {
  const char* name;
  std::function<QByteArray(const QByteArray& path, quint16 port)> request;
};

// GoogleTest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) {
  *out << row.name;
}

class RefusedRequestTest : public LoopbackBrowserTest,
                           public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequestTest, GetsA404OrACloseAndTheRunGoesOnWaiting) {
  start();
  waitForOpen();
  const QByteArray response = exchange(port(), GetParam().request(callbackPath(), port()));
  // Both ends are allowed, a 404 or a bare close; but if anything is sent, it must be the full 404
  // with its headers and no body.
  if (!response.isEmpty()) {
    EXPECT_TRUE(response.startsWith("HTTP/1.1 404 Not Found\r\n")) << response.toStdString();
    expectSecurityHeaders(response);
    EXPECT_TRUE(response.endsWith("Content-Length: 0\r\nConnection: close\r\n\r\n"));
  }
  // A refused request must not end the run, or any local program could break a sign-in with one
  // bad request.
  EXPECT_FALSE(outcome.done);
  // Still waiting: the right callback is taken afterwards.
  const QByteArray accepted = exchange(port(), get(callbackPath() + kQuery, port()));
  EXPECT_TRUE(accepted.startsWith("HTTP/1.1 200 OK\r\n"));
  runTask(waitUntil([&] { return outcome.done; }));
  EXPECT_TRUE(outcome.callback.has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedRequestTest,
    ::testing::Values(
        RefusedCase{
            "PostToTheCallback",
            [](const QByteArray& path, quint16 port) { return get(path + kQuery, port, "POST"); }},
        RefusedCase{"AnotherProof",
                    [](const QByteArray&, quint16 port) {
                      // Method, host, port and query are right, so the proof in the path is the
                      // only ground for refusal.
                      return get(
                          "/oauth/google/AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA" + kQuery,
                          port);
                    }},
        RefusedCase{"AQueryOnAnotherPath",
                    [](const QByteArray&, quint16 port) { return get("/other" + kQuery, port); }},
        RefusedCase{"HostLocalhost",
                    [](const QByteArray& path, quint16 port) {
                      // The name may lead to the same address, but the Host text is compared as it
                      // stands and has to be 127.0.0.1.
                      return "GET " + path + kQuery +
                             " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port) +
                             "\r\n\r\n";
                    }},
        RefusedCase{"AbsoluteForm",
                    [](const QByteArray& path, quint16 port) {
                      return get("http://127.0.0.1:" + QByteArray::number(port) + path + kQuery,
                                 port);
                    }},
        RefusedCase{"PercentEncodedPath",
                    [](const QByteArray& path, quint16 port) {
                      QByteArray encoded = path;
                      // %6F is an encoded "o", so a check that decoded the path first would
                      // wrongly accept this.
                      encoded.replace("/oauth/", "/%6Fauth/");
                      return get(encoded + kQuery, port);
                    }},
        RefusedCase{"DotSegment",
                    [](const QByteArray& path, quint16 port) {
                      QByteArray dotted = path;
                      // Resolving "x/.." would give the right path again; the bytes as sent
                      // differ, and they are what counts.
                      dotted.replace("/oauth/google/", "/oauth/x/../google/");
                      return get(dotted + kQuery, port);
                    }},
        RefusedCase{"TwoHostHeaders",
                    [](const QByteArray& path, quint16 port) {
                      // The first Host is the right one, so a reader that stopped there would take
                      // the request.
                      return "GET " + path + kQuery +
                             " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                             "\r\nHost: evil.example\r\n\r\n";
                    }},
        RefusedCase{"AHeadOver8KiB",
                    [](const QByteArray& path, quint16 port) {
                      // The padding alone, 9000 bytes, is more than the 8192 allowed; the rest of
                      // the head is a correct callback.
                      return "GET " + path + kQuery +
                             " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                             "\r\nX-Pad: " + QByteArray(9000, 'a') + "\r\n\r\n";
                    }}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

TEST_F(LoopbackBrowserTest, AClientThatNeverFinishesItsHeadIsClosedAfterTheHeadTimeout) {
  start();
  waitForOpen();
  QTcpSocket slow;
  slow.connectToHost(QHostAddress(QHostAddress::LocalHost), port());
  // The request line is left without its end, so the receiver has to go on waiting for more.
  slow.write("GET " + callbackPath());
  runTask(waitUntil(
      [&] { return slow.state() == QAbstractSocket::ConnectedState && slow.bytesToWrite() == 0; }));
  // The receiver must have taken the connection before the virtual time moves.
  runTask(waitUntil([&] { return scheduler.pendingCount() >= 2; }));
  // One millisecond short of the limit the connection is still open; the next step reaches the
  // limit exactly and closes it.
  scheduler.advance(LoopbackGoogleBrowser::kHeadTimeout - Millis(1));
  EXPECT_EQ(slow.state(), QAbstractSocket::ConnectedState);
  scheduler.advance(Millis(1));
  runTask(waitUntil([&] { return slow.state() == QAbstractSocket::UnconnectedState; }));
  // Only that connection was dropped, not the run.
  EXPECT_FALSE(outcome.done);
  browser.cancel();
}

// Local programs (or a browser's speculative connections) holding every place of the receiver
// with connections that send nothing: the browser's callback is still answered at once, with
// no virtual time passing.
TEST_F(LoopbackBrowserTest, IdleConnectionsDoNotKeepTheCallbackWaiting) {
  start();
  waitForOpen();
  // Held by pointer because a QTcpSocket can be neither copied nor moved.
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < LoopbackGoogleBrowser::kMaxConnections; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress(QHostAddress::LocalHost), port());
  }
  // Each accepted connection arms its head timer (the run's own time-out is one more).
  runTask(waitUntil(
      [&] { return scheduler.pendingCount() >= LoopbackGoogleBrowser::kMaxConnections + 1; }));

  // This is one connection more than the receiver's limit, and the scheduler is not advanced, so
  // no head time-out can free a place for it.
  const QByteArray response = exchange(port(), get(callbackPath() + kQuery, port()));

  EXPECT_TRUE(response.startsWith("HTTP/1.1 200 OK\r\n")) << response.toStdString();
  runTask(waitUntil([&] { return outcome.done; }));
  EXPECT_TRUE(outcome.callback.has_value());
}

TEST_F(LoopbackBrowserTest, TheTimeOutFailsWithItsMessageAndClosesThePort) {
  start();
  waitForOpen();
  const quint16 was = port();
  scheduler.advance(LoopbackGoogleBrowser::kTimeout);
  const auto failure = failureOf<ApiLocalizedException>();
  EXPECT_EQ(failure.errorMessage().key, QStringLiteral("googleSignInTimeout"));
  // With no run under way the browser reports port 0.
  EXPECT_EQ(browser.port(), 0);
  EXPECT_FALSE(loopbackPortAccepts(was));
}

TEST_F(LoopbackBrowserTest, ACancelWhileWaitingFailsCancelledAndClosesThePort) {
  start();
  waitForOpen();
  const quint16 was = port();
  browser.cancel();
  const auto failure = failureOf<ApiException>();
  // A cancel shares the transport kind, so callers have to ask cancelled() to tell the two apart.
  EXPECT_TRUE(failure.cancelled());
  EXPECT_EQ(failure.kind(), ApiErrorKind::transport);
  EXPECT_EQ(failure.messageText(), QStringLiteral("Google sign-in cancelled"));
  EXPECT_FALSE(loopbackPortAccepts(was));
}

TEST_F(LoopbackBrowserTest, ACancelBeforeBeginAnswersNeverOpensTheBrowser) {
  // Must come before start(), since the begin step takes its own copy of the gate when it is
  // called.
  gate = AsyncLatch();
  start();
  // Waits on seen and not on opened, because the browser must not be opened at all in this test.
  runTask(waitUntil([&] { return !seen.isEmpty(); }));
  const quint16 was = port();
  browser.cancel();
  // The begin step is let go only after the cancel, so a late authorization address must not open
  // the browser.
  gate.set();
  EXPECT_TRUE(failureOf<ApiException>().cancelled());
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_FALSE(loopbackPortAccepts(was));
}

TEST_F(LoopbackBrowserTest, AFailingBeginEndsTheRunWithItsFailureAndClosesThePort) {
  QList<QUrl> addresses;
  outcome = RunOutcome{};
  // Does not go through start(), so seen stays empty and port() cannot be used; the address is
  // kept in a list of its own.
  running.emplace(runInto(
      browser,
      [&addresses](QUrl address) -> QCoro::Task<QUrl> {
        addresses.append(address);
        // The lambda contains no co_await or co_return, so it is a plain function and throws from
        // the call itself, before there is a task to await.
        throw ApiException::decoding(QStringLiteral("Invalid Google authorization URL"));
      },
      outcome));
  const auto failure = failureOf<ApiException>();
  EXPECT_EQ(failure.kind(), ApiErrorKind::decoding);
  ASSERT_EQ(addresses.size(), 1);
  EXPECT_FALSE(loopbackPortAccepts(quint16(addresses.first().port())));
  EXPECT_TRUE(opened.isEmpty());
}

TEST_F(LoopbackBrowserTest, ASecondAuthenticateFailsWithTheStateErrorAndLeavesTheFirstAlone) {
  start();
  waitForOpen();
  // The second run gets its own outcome, so its failure cannot be taken for the first run's.
  RunOutcome second;
  auto secondRun = runInto(
      browser, [this](QUrl address) { return answerBegin(address, &seen, gate); }, second);
  runTask(waitUntil([&] { return second.done; }));
  ASSERT_TRUE(second.failure);
  EXPECT_THROW(std::rethrow_exception(second.failure), StateException);
  EXPECT_FALSE(outcome.done);
  // port() reads the last address seen, so this also relies on the refused run not having reached
  // its begin step.
  EXPECT_TRUE(exchange(port(), get(callbackPath() + kQuery, port())).startsWith("HTTP/1.1 200"));
  runTask(waitUntil([&] { return outcome.done; }));
  EXPECT_TRUE(outcome.callback.has_value());
}

TEST_F(LoopbackBrowserTest, AWholeRunLogsNeitherTheProofNorTheQuery) {
  CapturedLog log(LogLevel::fine);
  start();
  waitForOpen();
  // One refused and one accepted request, so the log lines of both paths are looked at.
  exchange(port(), get("/other" + kQuery, port()));
  exchange(port(), get(callbackPath() + kQuery, port()));
  runTask(waitUntil([&] { return outcome.done; }));
  // The proof is the last segment of the callback path.
  const QString proof = QString::fromLatin1(callbackPath()).section(u'/', -1);
  const QStringList lines = log.lines();
  // Without any line the loop below would pass while checking nothing.
  EXPECT_FALSE(lines.isEmpty());
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(proof)) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("ticket"))) << line.toStdString();
    EXPECT_FALSE(line.contains(QStringLiteral("tx-1"))) << line.toStdString();
  }
}

}  // namespace
}  // namespace orvane::test
