// Multipart uploads, direct PUTs and event streams against the loopback service.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/file_io_exception.h"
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

const QString kUploadPath = QStringLiteral("api/client/v1/uploads/u1/content");
const QString kUploadRoute = QStringLiteral("/api/client/v1/uploads/u1/content");
const QString kStreamPath = QStringLiteral("api/client/v1/stream");
const QString kStreamRoute = QStringLiteral("/api/client/v1/stream");
const QString kBoundaryUuid = QStringLiteral("8D3F7B2A-5C1E-4F60-9A7B-1C2D3E4F5A6B");

QString readFileId(const nlohmann::json& object) {
  return JsonMapReader(object).requireString("file_id");
}

QByteArray readFixture(const QString& name) {
  QFile file(qEnvironmentVariable("ORVANE_SOURCE_DIR") +
             QStringLiteral("/tests/core/api/fixtures/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
  return file.readAll();
}

class ApiClientStreamsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient client{QStringLiteral("2.0.0"), ClientApiConfig(service.baseUrl()), scheduler,
                   [] { return kBoundaryUuid; }};
  QList<ApiAuth> unauthorized;

  void SetUp() override {
    client.setOnUnauthorized([this](const ApiAuth& auth) { unauthorized.append(auth); });
  }

  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  const RecordedRequest& lastRequest() {
    EXPECT_FALSE(service.requests().isEmpty());
    return service.requests().last();
  }
};

// --- multipart uploads ------------------------------------------------------------------

TEST_F(ApiClientStreamsTest, MultipartBodyMatchesTheGoldenBytes) {
  service.respondJson("PUT", kUploadRoute, 200, R"({"file_id":"f-1"})");
  const QString path = writeFile(QStringLiteral("clip.wav"), QByteArray("RIFF\x00\x01\x02\x03"
                                                                        "data",
                                                                        12));
  const QMap<QString, QString> fields{
      {QStringLiteral("language"), QStringLiteral("zh-CN")},
      {QStringLiteral("client_request_id"), QStringLiteral("0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345")},
      {QStringLiteral("hotwords"), QStringLiteral("Orvane,Zeph")},
  };
  ApiUploadOptions options;
  options.method = QStringLiteral("put");
  options.idempotencyKey = QStringLiteral("A0B1C2D3-E4F5-4A6B-8C7D-8E9FA0B1C2D3");
  const QString fileId = runTask(
      client.uploadMultipart(kUploadPath, ApiAuth::device(QStringLiteral("dev")), fields,
                             MultipartFilePart{QStringLiteral("file"), QStringLiteral("clip.wav"),
                                               path, QStringLiteral("audio/wav")},
                             readFileId, options));
  EXPECT_EQ(fileId, QStringLiteral("f-1"));

  const RecordedRequest& request = lastRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.body, readFixture(QStringLiteral("multipart_upload.golden")));
  EXPECT_EQ(request.header("content-type"),
            "multipart/form-data; boundary=LumethBoundary-" + kBoundaryUuid.toLatin1());
  EXPECT_EQ(request.header("content-length"), QByteArray::number(request.body.size()));
  EXPECT_FALSE(request.hasHeader("transfer-encoding"));
  EXPECT_EQ(request.header("authorization"), "Bearer dev");
  EXPECT_EQ(request.header("x-schema-version"), "1");
  EXPECT_EQ(request.header("idempotency-key"), "a0b1c2d3-e4f5-4a6b-8c7d-8e9fa0b1c2d3");
}

TEST_F(ApiClientStreamsTest, DeclaredLengthEqualsTheBytesSentForEveryFileSize) {
  service.respondJson("POST", kUploadRoute, 201, R"({"file_id":"f"})");
  const MultipartFilePart part{QStringLiteral("file"), QStringLiteral("a.bin"), QString(),
                               QStringLiteral("application/octet-stream")};
  const QString boundary = multipartBoundary(kBoundaryUuid);
  for (const qsizetype size :
       {qsizetype(0), qsizetype(1), qsizetype(1024 * 1024), qsizetype(2 * 1024 * 1024 + 7)}) {
    SCOPED_TRACE(size);
    QByteArray content(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
      content[i] = char(i * 31 % 251);
    MultipartFilePart file = part;
    file.filePath = writeFile(QStringLiteral("f%1.bin").arg(size), content);
    runTask(client.uploadMultipart(kUploadPath, ApiAuth::none(), {}, file, readFileId));
    const RecordedRequest& request = lastRequest();
    EXPECT_EQ(request.header("content-length"), QByteArray::number(request.body.size()));
    EXPECT_EQ(request.body,
              multipartPrefix(boundary, {}, file) + content + multipartSuffix(boundary));
  }
}

TEST_F(ApiClientStreamsTest, AMissingFileFailsBeforeAnythingIsSent) {
  EXPECT_TRUE(failureOf<FileIoException>(client.uploadMultipart(
      kUploadPath, ApiAuth::none(), {},
      MultipartFilePart{QStringLiteral("file"), QStringLiteral("x"), dir.filePath("missing"),
                        QStringLiteral("audio/wav")},
      readFileId)));
  EXPECT_TRUE(failureOf<FileIoException>(
      client.putDirect(service.url(QStringLiteral("/put")), dir.filePath("missing"), {})));
  EXPECT_EQ(service.connectionCount(), 0);
}

TEST_F(ApiClientStreamsTest, CancellingAnUploadAbortsTheTransfer) {
  service.holdAtHead("POST", kUploadRoute);
  const qsizetype size = 16 * 1024 * 1024;
  const QString path = writeFile(QStringLiteral("big.bin"), QByteArray(size, 'x'));
  runTask([&]() -> QCoro::Task<void> {
    CancellationToken token;
    ApiUploadOptions options;
    options.cancellation = token;
    auto pending = test::awaitFailure<OperationCancelledException>(
        client.uploadMultipart(kUploadPath, ApiAuth::none(), {},
                               MultipartFilePart{QStringLiteral("file"), QStringLiteral("big.bin"),
                                                 path, QStringLiteral("application/octet-stream")},
                               readFileId, options));
    auto exchange = co_await service.takeHeld();
    const qint64 declared = exchange->request().header("content-length").value_or("0").toLongLong();
    EXPECT_GT(declared, size);
    token.cancel();
    EXPECT_TRUE(co_await pending);
    // Read what still comes: the transfer ends short of the declared length.
    exchange->drainBody();
    co_await test::waitUntil(
        [&] { return !exchange->isConnected() || exchange->bodyBytesReceived() >= declared; });
    EXPECT_LT(exchange->bodyBytesReceived(), declared);
  }());
}

TEST_F(ApiClientStreamsTest, UploadErrorsAreReadFromTheEnvelope) {
  service.respondJson("POST", kUploadRoute, 401, R"({"error":{"code":"unauthenticated"}})");
  const QString path = writeFile(QStringLiteral("a.wav"), "RIFF");
  const auto error = failureOf<ApiException>(
      client.uploadMultipart(kUploadPath, ApiAuth::device(QStringLiteral("d")), {},
                             MultipartFilePart{QStringLiteral("file"), QStringLiteral("a.wav"),
                                               path, QStringLiteral("audio/wav")},
                             readFileId));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->statusCode(), 401);
  EXPECT_EQ(error->code(), QStringLiteral("unauthenticated"));
  EXPECT_EQ(unauthorized, QList<ApiAuth>{ApiAuth::device(QStringLiteral("d"))});
}

// --- direct PUTs ------------------------------------------------------------------------

TEST_F(ApiClientStreamsTest, DirectPutSendsTheFileWithExactlyTheCallersHeaders) {
  service.respond("PUT", QStringLiteral("/bucket/obj"), 200);
  const QByteArray content(300'000, 'z');
  const QString path = writeFile(QStringLiteral("obj.bin"), content);
  QUrl url = service.url(QStringLiteral("/bucket/obj"));
  url.setQuery(QStringLiteral("X-Amz-Signature=abc"));
  runTask(client.putDirect(url, path,
                           {{QStringLiteral("Content-Type"), QStringLiteral("audio/flac")},
                            {QStringLiteral("x-amz-meta-k"), QStringLiteral("v")}}));
  const RecordedRequest& request = lastRequest();
  EXPECT_EQ(request.method, "PUT");
  EXPECT_EQ(request.query, QStringLiteral("X-Amz-Signature=abc"));
  EXPECT_EQ(request.body, content);
  EXPECT_EQ(request.header("content-length"), QByteArray::number(content.size()));
  EXPECT_EQ(request.header("content-type"), "audio/flac");
  EXPECT_EQ(request.header("x-amz-meta-k"), "v");
  for (const QByteArray name : {"authorization", "x-schema-version", "idempotency-key"})
    EXPECT_FALSE(request.hasHeader(name)) << name.toStdString();
  EXPECT_NE(request.header("accept"), "application/json");
  EXPECT_FALSE(request.header("user-agent").value_or("").startsWith("Orvane/"));
}

TEST_F(ApiClientStreamsTest, ARefusedDirectPutQuotesAtMost512BytesOfTheAnswer) {
  const QString path = writeFile(QStringLiteral("obj.bin"), "data");
  for (const qsizetype length : {qsizetype(2000), qsizetype(512)}) {
    SCOPED_TRACE(length);
    QByteArray body(length, 'a');
    body[length - 1] = 'Z';
    service.respond("PUT", QStringLiteral("/bucket/obj"), 403, body);
    const auto error = failureOf<ApiException>(
        client.putDirect(service.url(QStringLiteral("/bucket/obj")), path, {}));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ApiErrorKind::http);
    EXPECT_EQ(error->statusCode(), 403);
    EXPECT_EQ(error->code(), QStringLiteral("storage_put_failed"));
    EXPECT_FALSE(error->requestId().has_value());
    const QString quoted = QString::fromLatin1(body.first(std::min<qsizetype>(length, 512)));
    EXPECT_EQ(error->messageText(), QStringLiteral("直传失败 HTTP 403 ") + quoted);
    EXPECT_EQ(error->errorMessage(), (ApiErrorMessage{QStringLiteral("errorRequestFailed"),
                                                      {QStringLiteral("storage_put_failed")}}));
  }
  EXPECT_TRUE(unauthorized.isEmpty());
}

TEST_F(ApiClientStreamsTest, ADirectPutWithoutAnswerIsATransportErrorWithItsPrefix) {
  service.route("PUT", QStringLiteral("/bucket/obj"),
                [](const auto& exchange) { exchange->drop(); });
  const QString path = writeFile(QStringLiteral("obj.bin"), "data");
  const auto error = failureOf<ApiException>(
      client.putDirect(service.url(QStringLiteral("/bucket/obj")), path, {}));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_TRUE(error->messageText().startsWith(QStringLiteral("直传无响应: ")))
      << error->messageText().toStdString();
}

// --- event streams ----------------------------------------------------------------------

struct StreamRun {
  QList<ServerSentEvent> events;
  ApiStreamOptions options(ApiAuth auth = ApiAuth::none()) {
    ApiStreamOptions o;
    o.auth = std::move(auth);
    o.body = nlohmann::ordered_json{{"client_request_id", "0E3A8F62-1B7C-4D2E-9F10-ABCDEF012345"}};
    o.timeout = std::chrono::seconds(110);
    o.onEvent = [this](ServerSentEvent event) -> QCoro::Task<void> {
      events.append(std::move(event));
      co_return;
    };
    return o;
  }
};

TEST_F(ApiClientStreamsTest, StreamHandsOverEveryEventInOrder) {
  service.route("POST", kStreamRoute, [](const auto& exchange) {
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("event: delta\r\ndata: one\r\n\r\nda");
    exchange->writeChunk("ta: tw\xc3");
    exchange->writeChunk("\xa9\n\n: comment\n\nevent: done\ndata: {}");  // no blank line at the end
    exchange->endChunked();
  });
  StreamRun run;
  ApiStreamOptions options = run.options(ApiAuth::device(QStringLiteral("dev")));
  options.idempotencyKey = QStringLiteral("K-1");
  runTask(client.stream(kStreamPath, options));
  EXPECT_EQ(run.events, (QList<ServerSentEvent>{{QStringLiteral("delta"), QStringLiteral("one")},
                                                {QStringLiteral("message"), QStringLiteral("twé")},
                                                {QStringLiteral("done"), QStringLiteral("{}")}}));
  const RecordedRequest& request = lastRequest();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.header("accept"), "text/event-stream");
  EXPECT_EQ(request.header("accept-encoding"), "identity");
  EXPECT_EQ(request.header("x-schema-version"), "1");
  EXPECT_EQ(request.header("content-type"), "application/json");
  EXPECT_EQ(request.header("authorization"), "Bearer dev");
  EXPECT_EQ(request.header("idempotency-key"), "K-1");
  EXPECT_EQ(request.body, R"({"client_request_id":"0e3a8f62-1b7c-4d2e-9f10-abcdef012345"})");
}

TEST_F(ApiClientStreamsTest, AnErrorAnswerOfAStreamIsReadOnlyAsFarAsTheLimit) {
  service.route("POST", kStreamRoute, [](const auto& exchange) {
    // An error answer that never ends: only its first 64 KiB are read.
    exchange->beginChunked(503, {{"Content-Type", "application/json"}});
    exchange->writeChunk(R"({"error":{"code":"voice_recognition_unavailable"},"request_id":"r"})");
    exchange->writeChunk(QByteArray(70'000, ' '));
  });
  StreamRun run;
  const auto error = failureOf<ApiException>(client.stream(kStreamPath, run.options()));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::http);
  EXPECT_EQ(error->statusCode(), 503);
  EXPECT_EQ(error->code(), QStringLiteral("voice_recognition_unavailable"));
  EXPECT_EQ(error->requestId(), QStringLiteral("r"));
  EXPECT_TRUE(run.events.isEmpty());
}

TEST_F(ApiClientStreamsTest, AnUnauthorisedStreamIsReportedBeforeItFails) {
  service.respondJson("POST", kStreamRoute, 401,
                      R"({"error":{"code":"unauthenticated","message":"expired"}})");
  StreamRun run;
  bool reportedBeforeFailure = false;
  client.setOnUnauthorized([&](const ApiAuth& auth) {
    unauthorized.append(auth);
    reportedBeforeFailure = true;
  });
  const auto error = failureOf<ApiException>(
      client.stream(kStreamPath, run.options(ApiAuth::access(QStringLiteral("acc")))));
  ASSERT_TRUE(error);
  EXPECT_TRUE(reportedBeforeFailure);
  EXPECT_EQ(error->statusCode(), 401);
  EXPECT_EQ(error->code(), QStringLiteral("unauthenticated"));
  EXPECT_EQ(unauthorized, QList<ApiAuth>{ApiAuth::access(QStringLiteral("acc"))});
}

TEST_F(ApiClientStreamsTest, SilenceAfterAnEventIsATransportErrorOnceTheEventWasHandled) {
  service.hold("POST", kStreamRoute);
  runTask([&]() -> QCoro::Task<void> {
    StreamRun run;
    auto pending = test::awaitFailure<ApiException>(client.stream(kStreamPath, run.options()));
    auto exchange = co_await service.takeHeld();
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("data: first\n\n");
    // Once the event was handled the client waits for more, on the gap timer alone.
    co_await test::waitUntil(
        [&] { return run.events.size() == 1 && scheduler.pendingCount() == 1; });
    scheduler.advance(std::chrono::seconds(110));
    const auto error = co_await pending;
    EXPECT_TRUE(error);
    if (!error)
      co_return;
    EXPECT_EQ(error->kind(), ApiErrorKind::transport);
    EXPECT_FALSE(error->cancelled());
    EXPECT_TRUE(error->messageText().startsWith(QStringLiteral("流式请求无响应: ")));
    EXPECT_TRUE(error->messageText().contains(QStringLiteral("timed out")));
    EXPECT_EQ(run.events,
              (QList<ServerSentEvent>{{QStringLiteral("message"), QStringLiteral("first")}}));
  }());
}

TEST_F(ApiClientStreamsTest, HandlerAndEncodingFailures) {
  service.route("POST", kStreamRoute, [](const auto& exchange) {
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("data: a\n\n");
    exchange->endChunked();
  });
  StreamRun run;
  ApiStreamOptions throwsPlain = run.options();
  throwsPlain.onEvent = [](ServerSentEvent) -> QCoro::Task<void> {
    throw std::runtime_error("handler broke");
    co_return;
  };
  const auto wrapped = failureOf<ApiException>(client.stream(kStreamPath, throwsPlain));
  ASSERT_TRUE(wrapped);
  EXPECT_EQ(wrapped->kind(), ApiErrorKind::transport);
  EXPECT_EQ(wrapped->messageText(), QStringLiteral("流式请求无响应: handler broke"));

  ApiStreamOptions throwsApi = run.options();
  throwsApi.onEvent = [](ServerSentEvent) -> QCoro::Task<void> {
    throw ApiException::decoding(QStringLiteral("bad event"));
    co_return;
  };
  const auto passed = failureOf<ApiException>(client.stream(kStreamPath, throwsApi));
  ASSERT_TRUE(passed);
  EXPECT_EQ(passed->kind(), ApiErrorKind::decoding);
  EXPECT_EQ(passed->messageText(), QStringLiteral("bad event"));

  service.route("POST", kStreamRoute, [](const auto& exchange) {
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("data: \xc3\x28\n\n");
    exchange->endChunked();
  });
  const auto encoding = failureOf<ApiLocalizedException>(client.stream(kStreamPath, run.options()));
  ASSERT_TRUE(encoding);
  EXPECT_EQ(encoding->errorMessage().key, QStringLiteral("errorStreamEncoding"));
}

TEST_F(ApiClientStreamsTest, CancellingDuringAnEventEndsTheStreamAsCancelled) {
  service.route("POST", kStreamRoute, [](const auto& exchange) {
    exchange->beginChunked(200, {{"Content-Type", "text/event-stream"}});
    exchange->writeChunk("data: a\n\n");
  });
  CancellationToken token;
  StreamRun run;
  ApiStreamOptions options = run.options();
  options.cancellation = token;
  options.onEvent = [&](ServerSentEvent event) -> QCoro::Task<void> {
    run.events.append(event);
    token.cancel();
    co_return;
  };
  EXPECT_TRUE(failureOf<OperationCancelledException>(client.stream(kStreamPath, options)));
  EXPECT_EQ(run.events.size(), 1);
}

}  // namespace
}  // namespace orvane
