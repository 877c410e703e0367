// The request layer against the loopback service: what goes out, how answers and failures
// come back.
#include "core/src/api/api_client.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/src/api/api_exception.h"
#include "core/src/api/json_map_reader.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using test::failureOf;
using test::LoopbackService;
using test::RecordedRequest;
using test::runTask;

// Request paths are given relative to the base URL, while the service registers and records them
// with a leading slash. Both spellings name the same resource here; the raw request test passes
// the slash itself.
const QString kPath = QStringLiteral("api/client/v1/thing");
const QString kRoute = QStringLiteral("/api/client/v1/thing");

// Decoder that hands the object back untouched, for tests that care only about the request or the
// failure and not about fields in the answer.
nlohmann::json readObject(const nlohmann::json& object) {
  return object;
}

// Decoder that yields one visible value, so a test that compares it shows the answer body really
// passed through the decode step.
QString readState(const nlohmann::json& object) {
  return JsonMapReader(object).requireString("state");
}

// The declaration order matters: members are initialised top to bottom, and the client's
// initialiser reads the service's base URL and takes the scheduler. Destruction runs in reverse,
// so the client goes away while both still exist. Each test gets its own fresh set.
class ApiClientTest : public ::testing::Test {
 protected:
  LoopbackService service;
  test::FakeScheduler scheduler;
  // The spaces around the version are deliberate: the user agent checks expect "Orvane/1.2.3", so
  // the client has to trim it.
  ApiClient client{QStringLiteral(" 1.2.3 "), ClientApiConfig(service.baseUrl()), scheduler};

  // Call it only after a request has reached the service. The expectation records a failure but
  // does not return, and last() needs a list that is not empty.
  const RecordedRequest& lastRequest() {
    EXPECT_FALSE(service.requests().isEmpty());
    return service.requests().last();
  }
};

// The rows fix when each header appears. The schema version goes with POST, PUT and DELETE but not
// with GET, the content type appears only with a body, and the authorization header only with a
// credential. Access and device credentials both go out as Bearer tokens.
TEST_F(ApiClientTest, HeaderSetPerMethodCredentialAndBody) {
  struct Case {
    const char* method;
    ApiAuth auth;
    bool body;
    std::optional<QString> idempotencyKey;
    // Headers listed as present must match exactly and those listed as absent must not be sent at
    // all. A header in neither list is not checked, as with the schema version in the PATCH row.
    QList<QPair<QByteArray, QByteArray>> present;
    QList<QByteArray> absent;
  };
  // The two idempotency keys differ on purpose: the UUID is lowered on its way out, while "ABC",
  // which is no UUID, keeps its capitals. The POST without a body must still announce a content
  // length of 0.
  const QList<Case> cases{
      {"GET",
       ApiAuth::none(),
       false,
       std::nullopt,
       {},
       {"x-schema-version", "content-type", "authorization", "idempotency-key"}},
      {"GET",
       ApiAuth::access(QStringLiteral("acc-1")),
       false,
       std::nullopt,
       {{"authorization", "Bearer acc-1"}},
       {"x-schema-version", "content-type"}},
      {"DELETE",
       ApiAuth::device(QStringLiteral("dev-1")),
       false,
       std::nullopt,
       {{"authorization", "Bearer dev-1"}, {"x-schema-version", "1"}},
       {"content-type"}},
      {"POST",
       ApiAuth::access(QStringLiteral("acc-3")),
       false,
       std::nullopt,
       {{"x-schema-version", "1"}, {"content-length", "0"}},
       {"content-type"}},
      {"POST",
       ApiAuth::device(QStringLiteral("dev-2")),
       true,
       QStringLiteral("0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345"),
       {{"authorization", "Bearer dev-2"},
        {"x-schema-version", "1"},
        {"content-type", "application/json"},
        {"idempotency-key", "0e3a8f62-1b7c-4d2e-9f10-abcdef012345"}},
       {}},
      {"PUT",
       ApiAuth::none(),
       true,
       QStringLiteral("ABC"),
       {{"x-schema-version", "1"},
        {"content-type", "application/json"},
        {"idempotency-key", "ABC"}},
       {"authorization"}},
      {"PATCH",
       ApiAuth::access(QStringLiteral("acc-2")),
       true,
       std::nullopt,
       {{"authorization", "Bearer acc-2"}, {"content-type", "application/json"}},
       {"idempotency-key"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // The route is set again for each row because answers are registered per method. The body is
    // an empty object because request() refuses an answer that is not a JSON object.
    service.respondJson(c.method, kRoute, 200, "{}");
    // Fresh options for each row keep a body or key from one case out of the next.
    ApiRequestOptions options;
    if (c.body)
      options.body = nlohmann::ordered_json{{"a", 1}};
    options.idempotencyKey = c.idempotencyKey;
    runTask(client.request(QString::fromLatin1(c.method), kPath, c.auth, readObject, options));
    const RecordedRequest& request = lastRequest();
    EXPECT_EQ(request.method, c.method);
    EXPECT_EQ(request.path, kRoute);
    EXPECT_EQ(request.header("user-agent"), "Orvane/1.2.3");
    EXPECT_EQ(request.header("accept"), "application/json");
    for (const auto& [name, value] : c.present)
      EXPECT_EQ(request.header(name), value) << name.toStdString();
    for (const QByteArray& name : c.absent)
      EXPECT_FALSE(request.hasHeader(name)) << name.toStdString();
    EXPECT_EQ(request.body, c.body ? QByteArray(R"({"a":1})") : QByteArray());
  }
}

// Covers three rules at once: the order of the fields is kept, the whitespace between them is
// dropped, and only client_request_id is lowered. The same UUID under request_id keeps its
// capitals, so the rule goes by field name and not by the look of the value.
TEST_F(ApiClientTest, BodiesGoOutCompactWithClientIdentifiersLowered) {
  service.respondJson("POST", kRoute, 200, R"({"state":"ok"})");
  ApiRequestOptions options;
  // The line break and indentation inside this literal are what the client has to remove. An
  // ordered_json is needed because a plain nlohmann::json sorts its keys and would put
  // "client_request_id" before "z".
  options.body = nlohmann::ordered_json::parse(
      R"({"z":"Ä","client_request_id":"0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345",
          "request_id":"0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345"})");
  EXPECT_EQ(
      runTask(client.request(QStringLiteral("POST"), kPath, ApiAuth::none(), readState, options)),
      QStringLiteral("ok"));
  // Comparing the sent bytes as text, instead of parsing them, is what catches a changed field
  // order, extra spaces or an escaped "Ä".
  EXPECT_EQ(QString::fromUtf8(lastRequest().body),
            QStringLiteral(R"({"z":"Ä","client_request_id":"0e3a8f62-1b7c-4d2e-9f10-abcdef012345",)"
                           R"("request_id":"0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345"})"));
}

// A version made only of spaces is empty after trimming and is replaced by "unknown", so the user
// agent never ends in a bare slash.
TEST_F(ApiClientTest, ABlankAppVersionIsUnknown) {
  ApiClient blank(QStringLiteral("  "), ClientApiConfig(service.baseUrl()), scheduler);
  EXPECT_EQ(blank.userAgent(), QStringLiteral("Orvane/unknown"));
  EXPECT_EQ(client.userAgent(), QStringLiteral("Orvane/1.2.3"));
}

// The hook runs only for a 401 to a request that carried a credential. Three failing requests
// follow: a 401 with a device token, a 401 without a token and a 403 with a token. Only the first
// may reach the hook.
TEST_F(ApiClientTest, UnauthorisedAnswersWithATokenAreReportedOnce) {
  QList<ApiAuth> reported;
  // The hook throws after recording its argument. The caller must still receive the ApiException
  // for the 401, so the client has to swallow what the hook throws.
  client.setOnUnauthorized([&](const ApiAuth& auth) {
    reported.append(auth);
    throw std::runtime_error("the hook's own failure is ignored");
  });
  service.respondJson("GET", kRoute, 401,
                      R"({"error":{"code":"unauthenticated","message":"m"},"request_id":"q"})");
  service.respondJson("GET", QStringLiteral("/forbidden"), 403,
                      R"({"error":{"code":"permission_denied"}})");

  const auto error = failureOf<ApiException>(client.request(
      QStringLiteral("GET"), kPath, ApiAuth::device(QStringLiteral("dev")), readObject));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::http);
  EXPECT_EQ(error->statusCode(), 401);
  EXPECT_EQ(error->code(), QStringLiteral("unauthenticated"));
  EXPECT_EQ(error->requestId(), QStringLiteral("q"));
  // The hook receives the very credential that was refused, including whether it was a device or
  // an access one.
  EXPECT_EQ(reported, QList<ApiAuth>{ApiAuth::device(QStringLiteral("dev"))});

  EXPECT_TRUE(failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject)));
  EXPECT_TRUE(
      failureOf<ApiException>(client.request(QStringLiteral("GET"), QStringLiteral("forbidden"),
                                             ApiAuth::access(QStringLiteral("a")), readObject)));
  // Still one entry after the 401 without a credential and the 403 with one.
  EXPECT_EQ(reported.size(), 1);
}

// An empty answer suits requestVoid, which decodes nothing, but is a decoding error for request(),
// which owes its caller a value. An array is valid JSON and still fails, because decoders are
// given objects only.
TEST_F(ApiClientTest, AnswerBodiesThatAreNotAnObject) {
  service.respond("POST", kRoute, 204);
  runTask(client.requestVoid(kPath, ApiAuth::none(), nlohmann::ordered_json::object()));
  const auto empty = failureOf<ApiException>(
      client.request(QStringLiteral("POST"), kPath, ApiAuth::none(), readObject));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->kind(), ApiErrorKind::decoding);

  service.respondJson("GET", kRoute, 200, "[1,2]");
  const auto array = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
  ASSERT_TRUE(array);
  EXPECT_EQ(array->kind(), ApiErrorKind::decoding);
  // The text says that the response is not a JSON object.
  EXPECT_EQ(array->messageText(), QStringLiteral("响应不是 JSON 对象"));
  EXPECT_FALSE(array->cancelled());
}

// The status decides the kind before the body is looked at: a 502 with HTML is an http error and
// not a decoding one. As the page holds no envelope, the code falls back to internal_error and the
// message to "HTTP 502".
TEST_F(ApiClientTest, AnHtmlErrorPageGivesTheEnvelopeDefaults) {
  service.respond("GET", kRoute, 502, "<html><body>Bad gateway</body></html>",
                  {{"Content-Type", "text/html"}});
  const auto error = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->toString(),
            QStringLiteral("ApiException.http(status: 502, code: "
                           "internal_error, message: HTTP 502, requestId: null)"));
  EXPECT_EQ(error->errorMessage().key, QStringLiteral("errorInternal"));
}

// Raw requests skip the JSON handling in both directions. The method is still normalised, as "put"
// arrives as "PUT", and the accept header stays application/json even though an image comes back.
TEST_F(ApiClientTest, RawRequestsSendBytesAndReturnTheAnswerUndecoded) {
  service.respond("PUT", QStringLiteral("/avatar"), 200, "\x89PNG",
                  {{"ETag", R"(W/"v7")"}, {"Content-Type", "image/png"}});
  ApiRawOptions options;
  // The length is passed explicitly because the first byte is zero; without it QByteArray would
  // stop there and the body would be empty.
  options.bodyBytes = QByteArray("\x00\x01\x02", 3);
  options.contentType = QStringLiteral("image/png");
  const RawResponse response =
      runTask(client.requestRaw(QStringLiteral("put"), QStringLiteral("/avatar"),
                                ApiAuth::access(QStringLiteral("t")), options));
  EXPECT_EQ(response.body, QByteArray("\x89PNG"));
  // The accessor drops the weak marker and the quotes: W/"v7" becomes v7.
  EXPECT_EQ(response.etag(), QStringLiteral("v7"));
  EXPECT_EQ(response.contentType(), QStringLiteral("image/png"));
  const RecordedRequest& request = lastRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.body, QByteArray("\x00\x01\x02", 3));
  EXPECT_EQ(request.header("content-type"), "image/png");
  EXPECT_EQ(request.header("accept"), "application/json");
}

// Time comes from the fake scheduler, so the five seconds pass without real waiting.
TEST_F(ApiClientTest, NoHeadWithinTheTimeOutIsATransportError) {
  service.hold("GET", kRoute);
  // The coroutine reaches its captures through the lambda object. That temporary lives until the
  // whole runTask statement ends, so the references stay valid across each suspension.
  runTask([&]() -> QCoro::Task<void> {
    ApiRequestOptions options;
    options.timeout = std::chrono::seconds(5);
    // The request has to be under way before takeHeld() is awaited, since it is what the service
    // is waiting for. Its failure is collected further down.
    auto pending = test::awaitFailure<ApiException>(
        client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject, options));
    auto exchange = co_await service.takeHeld();
    // Advancing the clock before the client has registered its timer would not count towards the
    // time-out, so the test waits until exactly one timer is pending.
    co_await test::waitUntil([&] { return scheduler.pendingCount() == 1; });
    // 4999 ms and 1 ms add up to the 5 s limit, so the timer falls due exactly on the second step.
    scheduler.advance(std::chrono::milliseconds(4999));
    scheduler.advance(std::chrono::milliseconds(1));
    const auto error = co_await pending;
    // The ASSERT macros contain a plain return, which a coroutine does not allow. An expectation
    // followed by co_return does the same job.
    EXPECT_TRUE(error);
    if (!error)
      co_return;
    EXPECT_EQ(error->kind(), ApiErrorKind::transport);
    EXPECT_FALSE(error->cancelled());
    EXPECT_TRUE(error->messageText().contains(QStringLiteral("timed out")));
    EXPECT_EQ(error->errorMessage().key, QStringLiteral("errorNetwork"));
  }());
}

// A token cancelled beforehand ends the request before any connection is opened. The failure is an
// OperationCancelledException and not an ApiException, so callers can tell a cancellation from a
// network problem.
TEST_F(ApiClientTest, CancellationBeforeTheRequestSendsNothing) {
  CancellationToken token;
  token.cancel();
  ApiRequestOptions options;
  options.cancellation = token;
  EXPECT_TRUE(failureOf<OperationCancelledException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject, options)));
  EXPECT_EQ(service.connectionCount(), 0);
}

TEST_F(ApiClientTest, CancellationWhileWaitingOrWhileTheBodyArrives) {
  for (const bool headSent : {false, true}) {
    SCOPED_TRACE(headSent ? "in the body" : "before the head");
    service.hold("GET", kRoute);
    runTask([&]() -> QCoro::Task<void> {
      CancellationToken token;
      ApiRequestOptions options;
      // The token is cancelled later through the local variable, so the one stored in the options
      // has to share its state.
      options.cancellation = token;
      auto pending = test::awaitFailure<OperationCancelledException>(
          client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject, options));
      auto exchange = co_await service.takeHeld();
      if (headSent) {
        exchange->beginChunked(200, {{"Content-Type", "application/json"}});
        // The JSON is left open and the chunked answer is never finished, so the request cannot
        // complete by itself before the cancellation.
        exchange->writeChunk(R"({"state":)");
      }
      token.cancel();
      EXPECT_TRUE(co_await pending);
    }());
  }
}

// The service closes the connection without sending a byte. The kind is transport as for a
// time-out, and cancelled() stays false because nobody asked for the request to stop.
TEST_F(ApiClientTest, ADroppedConnectionIsATransportErrorThatIsNoCancellation) {
  service.route("GET", kRoute, [](const auto& exchange) { exchange->drop(); });
  const auto error = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_FALSE(error->cancelled());
}

TEST_F(ApiClientTest, ABodyCutShortIsATransportError) {
  service.route("GET", kRoute, [](const auto& exchange) {
    // The head promises 100 bytes but only 9 follow. The shortfall must be reported as a transport
    // error, not as a decoding error caused by the broken JSON.
    exchange->writeRaw("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"state\":");
    exchange->drop();
  });
  const auto error = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readState));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
}

TEST_F(ApiClientTest, FiveRedirectsAreFollowedASixthIsRefused) {
  // Builds a chain from /r/0 to /r/6 in which each path redirects to the next. Starting at r/1
  // takes five redirects to reach the answer; starting at r/0 would take six.
  for (int i = 0; i < 6; ++i)
    service.redirect("GET", QStringLiteral("/r/%1").arg(i), QStringLiteral("/r/%1").arg(i + 1));
  service.respondJson("GET", QStringLiteral("/r/6"), 200, R"({"state":"arrived"})");
  EXPECT_EQ(runTask(client.request(QStringLiteral("GET"), QStringLiteral("r/1"),
                                   ApiAuth::access(QStringLiteral("t")), readState)),
            QStringLiteral("arrived"));
  // Every hop stays on the same origin, so the credential is still there on the last request.
  EXPECT_EQ(lastRequest().header("authorization"), "Bearer t");

  const auto refused = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), QStringLiteral("r/0"), ApiAuth::none(), readState));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->kind(), ApiErrorKind::transport);
  // The refusal comes after /r/5 has answered with the sixth redirect, so /r/6 is not asked a
  // second time.
  EXPECT_EQ(service.requests().last().path, QStringLiteral("/r/5"));
}

// A second service listens at another address and so counts as another origin. With a credential
// the redirect fails as a transport error, and the other service must not receive even a request
// without the header.
TEST_F(ApiClientTest, ACredentialNeverFollowsARedirectToAnotherOrigin) {
  LoopbackService other;
  other.respondJson("GET", kRoute, 200, R"({"state":"elsewhere"})");
  service.redirect("GET", kRoute, other.url(kRoute).toString());

  const auto error = failureOf<ApiException>(client.request(
      QStringLiteral("GET"), kPath, ApiAuth::device(QStringLiteral("secret")), readState));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_TRUE(other.requests().isEmpty());

  // Without a credential the redirect is followed.
  EXPECT_EQ(runTask(client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readState)),
            QStringLiteral("elsewhere"));
}

TEST_F(ApiClientTest, ACredentialIsNeverSentInClearToARemoteHost) {
  // The base URL uses plain http and a host that is not loopback. The .example domain is reserved,
  // so the name belongs to no real service.
  ApiClient remote(QStringLiteral("1"), ClientApiConfig(QUrl(QStringLiteral("http://api.example"))),
                   scheduler);
  const auto error = failureOf<ApiException>(remote.request(
      QStringLiteral("GET"), kPath, ApiAuth::access(QStringLiteral("secret")), readObject));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
}

// A closed client opens no connection, and callers meet the same kind of error as for a network
// failure, so they need no separate case.
TEST_F(ApiClientTest, AClosedClientFailsEveryRequestAsTransport) {
  client.close();
  const auto error = failureOf<ApiException>(
      client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_EQ(service.connectionCount(), 0);
}

TEST_F(ApiClientTest, RequestsInFlightFailWhenTheClientGoesAway) {
  service.hold("GET", kRoute);
  // Held by pointer so that the test can destroy it in the middle of a request; the fixture's own
  // client would live until the end of the test.
  auto doomed = std::make_unique<ApiClient>(QStringLiteral("1"), ClientApiConfig(service.baseUrl()),
                                            scheduler);
  runTask([&]() -> QCoro::Task<void> {
    auto pending = test::awaitFailure<ApiException>(
        doomed->request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
    auto exchange = co_await service.takeHeld();
    // Destroyed only once the service holds the exchange, which proves the request is in flight.
    // The waiting coroutine must then resume with an error instead of hanging.
    doomed.reset();
    const auto error = co_await pending;
    EXPECT_TRUE(error && error->kind() == ApiErrorKind::transport);
  }());
}

TEST_F(ApiClientTest, FailuresAreLoggedWithoutQueryOrCredential) {
  // Capturing starts before the request and from the fine level up, so that low-level lines are
  // searched for secrets too.
  test::CapturedLog log(LogLevel::fine);
  service.route("GET", kRoute, [](const auto& exchange) { exchange->drop(); });
  ApiClient presigned(QStringLiteral("1"),
                      ClientApiConfig(QUrl(service.baseUrl().toString() + QStringLiteral("/"))),
                      scheduler);
  // One secret sits in the query and the other in the credential, the two places the log line must
  // leave out.
  EXPECT_TRUE(failureOf<ApiException>(
      presigned.request(QStringLiteral("GET"), kPath + QStringLiteral("?X-Signature=s3cr3t"),
                        ApiAuth::access(QStringLiteral("tok3n")), readObject)));
  const QString lines = log.lines().join(u'\n');
  // This check gives the next two their worth: without a logged failure, the absence of the
  // secrets would prove nothing.
  EXPECT_TRUE(lines.contains(QStringLiteral("request failed GET ")));
  EXPECT_FALSE(lines.contains(QStringLiteral("s3cr3t")));
  EXPECT_FALSE(lines.contains(QStringLiteral("tok3n")));
}

}  // namespace
}  // namespace orvane
