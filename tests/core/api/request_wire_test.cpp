// What the request layer puts on the wire and how much it takes back: exactly the fixed headers,
// each request sent once, and answers read only up to their limits.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::LoopbackService;
using test::RecordedRequest;
using test::runTask;

// Runs an ApiClient against a loopback service and checks both directions: the header names and
// bodies sent, how many requests and connections were made, and the error raised when an answer is
// too long. Each test sets up its route first, then runs the client's task, and then looks at the
// service's record, the returned value or the caught exception. The two constants name one
// endpoint: the client is given the path without its leading slash, the service with it.
const QString kPath = QStringLiteral("api/client/v1/thing");
const QString kRoute = QStringLiteral("/api/client/v1/thing");

// Hands the decoded object back untouched, so a test can compare the whole answer.
nlohmann::json readObject(const nlohmann::json& object) {
  return object;
}

// A set drops values, order and repeats, so comparisons made with it concern the names alone.
QSet<QByteArray> headerNames(const RecordedRequest& request) {
  QSet<QByteArray> names;
  for (const auto& [name, value] : request.headers)
    names.insert(name);
  return names;
}

// The service and the scheduler are declared before the client because its initializer uses both.
class RequestWireTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient client{QStringLiteral("1.2.3"), ClientApiConfig(service.baseUrl()), scheduler};
};

TEST_F(RequestWireTest, OnlyTheFixedHeadersGoOut) {
  struct Case {
    const char* name;
    const char* method;
    ApiAuth auth;
    bool body;
    QSet<QByteArray> headers;
  };
  // The sets are compared whole, so a header that the HTTP stack adds by itself, such as
  // accept-encoding, fails the case. The schema version goes with POST and DELETE but not with
  // GET, authorization only with a credential, and the content headers only with a body, which the
  // DELETE here lacks.
  const QList<Case> cases{
      {"GET", "GET", ApiAuth::none(), false, {"host", "user-agent", "accept"}},
      {"GET with a credential",
       "GET",
       ApiAuth::access(QStringLiteral("t")),
       false,
       {"host", "user-agent", "accept", "authorization"}},
      {"DELETE",
       "DELETE",
       ApiAuth::device(QStringLiteral("d")),
       false,
       {"host", "user-agent", "accept", "x-schema-version", "authorization"}},
      {"POST with a body",
       "POST",
       ApiAuth::none(),
       true,
       {"host", "user-agent", "accept", "x-schema-version", "content-type", "content-length"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.respondJson(c.method, kRoute, 200, "{}");
    ApiRequestOptions options;
    if (c.body)
      options.body = nlohmann::ordered_json{{"a", 1}};
    runTask(client.request(QString::fromLatin1(c.method), kPath, c.auth, readObject, options));
    EXPECT_EQ(headerNames(service.requests().last()), c.headers);
  }
}

TEST_F(RequestWireTest, APresignedPutCarriesOnlyTheGivenHeaders) {
  const QString path = dir.filePath(QStringLiteral("audio.enc"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("encrypted bytes");
  // Closing flushes the buffered bytes, so the file is complete on disk before the client is given
  // its path.
  file.close();
  service.respond("PUT", QStringLiteral("/bucket/object"), 200);

  runTask(client.putDirect(service.url(QStringLiteral("/bucket/object")), path,
                           {{QStringLiteral("Content-Type"), QStringLiteral("audio/flac")},
                            {QStringLiteral("x-amz-meta-item"), QStringLiteral("ci-1")}}));
  const RecordedRequest& request = service.requests().last();
  // Host and content-length belong to HTTP itself. The user-agent, accept and schema headers that
  // the client's other requests carry must not appear here.
  EXPECT_EQ(headerNames(request),
            (QSet<QByteArray>{"host", "content-length", "content-type", "x-amz-meta-item"}));
  EXPECT_EQ(request.body, QByteArray("encrypted bytes"));
}

TEST_F(RequestWireTest, ARequestIsSentOnceWhenItsConnectionClosesBeforeTheAnswer) {
  // Both kinds of connection are tried because an HTTP stack may quietly resend a request when a
  // reused connection closes without an answer. The service has already read the POST by then, so
  // a repeat could be acted on twice.
  for (const bool reused : {false, true}) {
    SCOPED_TRACE(reused ? "on a kept-alive connection" : "on a new connection");
    // Each round has its own service, so its request and connection counts start from zero.
    LoopbackService fresh;
    fresh.keepConnectionsAlive(reused);
    ApiClient sender(QStringLiteral("1"), ClientApiConfig(fresh.baseUrl()), scheduler);
    if (reused) {
      fresh.respondJson("GET", QStringLiteral("/warm"), 200, "{}");
      // Opens the connection that the POST is to reuse. The count of one connection at the end
      // shows that it did, and that no second one was opened for a retry.
      runTask(sender.request(QStringLiteral("GET"), QStringLiteral("warm"), ApiAuth::none(),
                             readObject));
    }
    // The service reads the request, then closes the connection without answering.
    fresh.route("POST", kRoute, [](const auto& exchange) { exchange->close(); });
    ApiRequestOptions options;
    options.body = nlohmann::ordered_json{{"code", "123456"}};

    const auto error = failureOf<ApiException>(
        sender.request(QStringLiteral("POST"), kPath, ApiAuth::none(), readObject, options));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ApiErrorKind::transport);
    // The other side closed the connection, so this is a failure and not the caller's
    // cancellation.
    EXPECT_FALSE(error->cancelled());
    EXPECT_EQ(fresh.requestsTo(kRoute).size(), 1);
    EXPECT_EQ(fresh.connectionCount(), 1);
  }
}

TEST_F(RequestWireTest, AKeptAliveConnectionServesTheNextRequest) {
  service.keepConnectionsAlive(true);
  service.respondJson("GET", kRoute, 200, R"({"n":1})");
  service.respondJson("POST", kRoute, 200, R"({"n":2})");
  ApiRequestOptions options;
  options.body = nlohmann::ordered_json::object();
  EXPECT_EQ(runTask(client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject)),
            (nlohmann::json{{"n", 1}}));
  EXPECT_EQ(
      runTask(client.request(QStringLiteral("POST"), kPath, ApiAuth::none(), readObject, options)),
      (nlohmann::json{{"n", 2}}));
  EXPECT_EQ(service.connectionCount(), 1);
}

TEST_F(RequestWireTest, AnswersAreReadOnlyUpToTheirLimit) {
  // The padding alone is as long as the limit, and the 10 bytes of JSON around it take the body
  // past it. The text is still valid JSON, so its size is the only thing wrong with it.
  const QByteArray tooLarge =
      "{\"pad\":\"" + QByteArray(api_limits::kMaxJsonBodyBytes, 'a') + "\"}";
  struct Case {
    const char* name;
    int status;
    ApiErrorKind kind;
    std::optional<int> statusCode;
  };
  // An oversized success answer cannot be decoded and is reported as that, without a status. For
  // an error answer the status is already the news, so 503 must get through although the body is
  // too long.
  const Case cases[] = {
      {"a success answer beyond the JSON limit", 200, ApiErrorKind::decoding, std::nullopt},
      {"an error answer beyond the JSON limit keeps its status", 503, ApiErrorKind::http, 503},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service.respondJson("GET", kRoute, c.status, tooLarge);
    const auto error = failureOf<ApiException>(
        client.request(QStringLiteral("GET"), kPath, ApiAuth::none(), readObject));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), c.kind);
    EXPECT_EQ(error->statusCode(), c.statusCode);
  }
}

TEST_F(RequestWireTest, AnEndlessEventStreamLineFailsTheStream) {
  service.route("POST", kRoute, [](const auto& exchange) {
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("data: ");
    // Counting up to and including the quotient sends one chunk more than fit whole: a limit of 1
    // MiB would give 17 chunks of 64 KiB. The line is thus over the limit whether or not the limit
    // is a multiple of the chunk, and no line break ever ends it.
    for (int i = 0; i <= api_limits::kMaxEventStreamLineBytes / (64 * 1024); ++i)
      exchange->writeChunk(QByteArray(64 * 1024, 'x'));
  });
  int events = 0;
  ApiStreamOptions options;
  options.body = nlohmann::ordered_json::object();
  options.timeout = std::chrono::seconds(30);
  options.onEvent = [&events](ServerSentEvent) -> QCoro::Task<void> {
    ++events;
    co_return;
  };
  const auto error = failureOf<ApiException>(client.stream(kPath, options));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
  // The line was never finished, so no part of it may reach the listener as an event.
  EXPECT_EQ(events, 0);
}

}  // namespace
}  // namespace orvane
