// File uploads end to end against the loopback service: announce, transfer (presigned or
// proxied) and finalize, with the file's digest.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/api/api_client.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/api/upload_api.h"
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

// Stubs and expectations both use these paths. kFinalize contains "s-1", the file_id that
// sessionJson answers with, so the two must change together.
const QString kUploads = QStringLiteral("/api/client/v1/uploads");
const QString kFinalize = QStringLiteral("/api/client/v1/uploads/s-1/finalize");
// Upper case on purpose: the announcement is expected to carry the id in lower case, which an id
// already in lower case could not show.
const QString kObjectId = QStringLiteral("6B1F2E3D-4C5B-4A69-8877-665544332211");
const QString kKey = QStringLiteral("1d2c3b4a-5e6f-4a7b-9c8d-0e1f2a3b4c5d");
// 24 bytes long, the number that the stubbed answers and the expected announcement repeat as
// size_bytes. Changing the text means changing those too.
const QByteArray kBytes = "fLaC-the-recording-bytes";

// rest is pasted in before the closing brace, so it is either empty or starts with a comma. An
// empty rest gives a session with an id and a state but no upload mode.
QByteArray sessionJson(const QByteArray& rest) {
  return R"({"file_id": "s-1", "state": "pending")" + rest + "}";
}

class UploadApiTest : public ::testing::Test {
 protected:
  // Declaration order matters here, as members are initialized from top to bottom: client needs
  // service and scheduler, and path calls writeFile, which needs dir.
  QTemporaryDir dir;
  LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  QString path = writeFile(kBytes);
  QString digest =
      QString::fromLatin1(QCryptographicHash::hash(kBytes, QCryptographicHash::Sha256).toHex());

  // The QFile closes when the function returns, which flushes the bytes, so the uploader reads a
  // complete file. The directory and what is in it go away with the fixture.
  QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("a.flac")) {
    const QString target = dir.filePath(name);
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return target;
  }
  // Giving an id other than "s-1" lets a test tell whether uploadFile returned the id of the
  // finalize answer or the one of the session.
  void finalizeAs(const char* fileId) {
    service.respondJson("POST", kFinalize, 200,
                        QByteArray(R"({"file_id": ")") + fileId +
                            R"(", "state": "available", "size_bytes": 24, "sha256": "x"})");
  }
  // A coroutine, so that the UploadApi lives in its frame for the whole upload.
  QCoro::Task<QString> upload(UploadFileOptions options = {}, QString file = {},
                              ApiClient* via = nullptr) {
    // The key generator is fixed, so the idempotency header can be compared exactly. The
    // parameters are taken by value, which keeps them in the coroutine frame while the upload is
    // suspended; only the client behind via has to outlive the task.
    UploadApi local{via ? *via : client, [] { return kKey; }};
    co_return co_await local.uploadFile(
        QStringLiteral("dev"), kObjectId, QStringLiteral("audio/flac"), QStringLiteral("a.flac"),
        file.isEmpty() ? path : file, QStringLiteral("user_content"), std::move(options));
  }
  // Gives one "METHOD path" text per request in the order received, so a single comparison covers
  // both the order and the number of requests. The query is not part of it and is checked
  // separately.
  QList<QString> sent() const {
    QList<QString> out;
    for (const RecordedRequest& r : service.requests())
      out << QString::fromLatin1(r.method) + u' ' + r.path;
    return out;
  }
};

TEST_F(UploadApiTest, PresignedUploadAnnouncesTransfersAndFinalizes) {
  const QString storage =
      service.url(QStringLiteral("/storage/obj")).toString() + QStringLiteral("?sig=abc");
  // The session names POST as the method, yet the transfer is expected as a PUT: the answer's
  // method does not steer the request. The header value 5 is a JSON number and has to arrive as
  // the text "5".
  service.respondJson(
      "POST", kUploads, 201,
      sessionJson(R"(, "upload_mode": "presigned_put", "presigned_put": {"url": ")" +
                  storage.toUtf8() +
                  R"(", "method": "POST", "required_headers":
                                  {"Content-Type": "audio/flac", "x-meta-n": 5}})"));
  service.respond("PUT", QStringLiteral("/storage/obj"), 200);
  finalizeAs("final-1");
  UploadFileOptions options;
  options.dekVersion = 3;

  const QString fileId = runTask(upload(options));

  EXPECT_EQ(fileId, QStringLiteral("final-1"));  // the finalized record's id
  // ASSERT, because the indexing below relies on there being three requests.
  ASSERT_EQ(sent(), (QList<QString>{"POST " + kUploads, "PUT /storage/obj", "POST " + kFinalize}));
  const RecordedRequest& create = service.requests()[0];
  EXPECT_EQ(create.header("authorization"), "Bearer dev");
  EXPECT_EQ(create.header("idempotency-key"), kKey.toUtf8());
  // Compared as raw text, so the order of the members counts as well as their values. dek_version
  // appears because the options set it.
  EXPECT_EQ(create.body, QByteArray(R"({"client_object_id":")") + kObjectId.toLower().toUtf8() +
                             R"(","purpose":"user_content","size_bytes":24,)"
                             R"("content_type":"audio/flac","sha256":")" +
                             digest.toUtf8() + R"(","dek_version":3})");
  const RecordedRequest& put = service.requests()[1];
  // The query of the presigned address has to reach storage as given, while the bearer credential
  // must not be sent there at all.
  EXPECT_EQ(put.query, QStringLiteral("sig=abc"));
  EXPECT_FALSE(put.hasHeader("authorization"));
  EXPECT_EQ(put.header("content-type"), "audio/flac");
  EXPECT_EQ(put.header("x-meta-n"), "5");
  EXPECT_EQ(put.body, kBytes);
  const RecordedRequest& finalize = service.requests()[2];
  EXPECT_EQ(finalize.header("authorization"), "Bearer dev");
  // The idempotency key belongs to the announcement alone; the finalize request repeats just the
  // digest.
  EXPECT_FALSE(finalize.hasHeader("idempotency-key"));
  EXPECT_EQ(finalize.body, QByteArray(R"({"sha256":")") + digest.toUtf8() + R"("})");
}

TEST_F(UploadApiTest, ProxiedUploadGoesToTheBaseAddressWithItsPrefix) {
  // The base address has a path of its own. proxy_url starts at "/api/...", and the transfer is
  // expected at "/svc/api/...", so the prefix is put in front of it rather than lost, as plain URL
  // resolution of an absolute path would do.
  ApiClient prefixed{QStringLiteral("3.1.0"), ClientApiConfig(service.url(QStringLiteral("/svc/"))),
                     scheduler};
  service.respondJson("POST", QStringLiteral("/svc") + kUploads, 201,
                      sessionJson(R"(, "upload_mode": "proxy",
                                  "proxy_url": "/api/client/v1/uploads/s-1/content")"));
  service.respondJson("PUT", QStringLiteral("/svc/api/client/v1/uploads/s-1/content"), 200,
                      R"({"file_id": "s-1", "state": "uploaded", "size_bytes": 24})");
  service.respondJson("POST", QStringLiteral("/svc") + kFinalize, 200,
                      R"({"file_id": "s-1", "state": "available", "size_bytes": 24,
                      "sha256": "x"})");
  UploadFileOptions options;
  // A key given by the caller takes precedence over the generator, which would have returned kKey.
  options.idempotencyKey = QStringLiteral("caller-key");

  EXPECT_EQ(runTask(upload(options, {}, &prefixed)), QStringLiteral("s-1"));

  ASSERT_EQ(service.requests().size(), 3);
  EXPECT_EQ(service.requests()[0].header("idempotency-key"), "caller-key");
  const RecordedRequest& put = service.requests()[1];
  EXPECT_EQ(put.method, "PUT");
  // Unlike a presigned transfer, the proxied one goes to the service itself and so carries the
  // device credential.
  EXPECT_EQ(put.header("authorization"), "Bearer dev");
  EXPECT_FALSE(put.hasHeader("idempotency-key"));
  EXPECT_TRUE(put.header("content-type")->startsWith("multipart/form-data; boundary="));
  // The bytes travel as one multipart field named "content" with its own file name and type. The
  // blank line before them and the line break after them are part of the framing, so the file's
  // content is matched together with both.
  EXPECT_TRUE(
      put.body.contains("name=\"content\"; filename=\"a.flac\"\r\nContent-Type: "
                        "audio/flac\r\n\r\n" +
                        kBytes + "\r\n"));
}

TEST_F(UploadApiTest, AnAvailableFileIsShortCircuitedOnlyWhenAsked) {
  // One stubbed session serves both uploads below. It is already available but still names a proxy
  // address, so the option alone decides whether a transfer follows.
  service.respondJson("POST", kUploads, 201, R"({"file_id": "s-1", "state": "available",
    "upload_mode": "proxy", "proxy_url": "/api/client/v1/uploads/s-1/content"})");
  service.respondJson("PUT", QStringLiteral("/api/client/v1/uploads/s-1/content"), 200,
                      R"({"file_id": "s-1", "state": "uploaded", "size_bytes": 24})");
  finalizeAs("final-2");
  UploadFileOptions shortCircuit;
  shortCircuit.shortCircuitWhenAvailable = true;

  EXPECT_EQ(runTask(upload(shortCircuit)), QStringLiteral("s-1"));
  EXPECT_EQ(service.requests().size(), 1);
  // Without the option the same answer leads to the full sequence. The count goes from 1 to 4:
  // announce, transfer and finalize are added to the single announcement before.
  EXPECT_EQ(runTask(upload()), QStringLiteral("final-2"));
  EXPECT_EQ(service.requests().size(), 4);
}

TEST_F(UploadApiTest, AnEmptyFileFailsBeforeAnyRequest) {
  const QString empty = writeFile({}, QStringLiteral("empty.flac"));
  const auto error = failureOf<ApiLocalizedException>(upload({}, empty));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->errorMessage().key, QStringLiteral("errorAudioEmpty"));
  EXPECT_EQ(error->detail(), empty);
  // The token is cancelled before the upload starts and the file is the regular non-empty one, so
  // the cancellation is the sole reason to fail. The final check covers both uploads: neither sent
  // anything.
  CancellationToken cancelled;
  cancelled.cancel();
  UploadFileOptions options;
  options.cancellation = cancelled;
  EXPECT_TRUE(failureOf<OperationCancelledException>(upload(options)));
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UploadApiTest, UnusableSessionsFailWithoutATransfer) {
  const QByteArray port = QByteArray::number(service.port());
  struct Case {
    QByteArray session;
    const char* key;
    // nullopt means the error has no detail at all, while an empty QString is a detail without
    // text, as for a session that names no mode.
    std::optional<QString> detail;
  };
  const Case cases[] = {
      {R"(, "upload_mode": "proxy", "proxy_url": "")", "errorUploadURL", std::nullopt},
      {R"(, "upload_mode": "proxy")", "errorUploadURL", std::nullopt},
      {"", "errorUploadMode", QString()},
      {R"(, "upload_mode": "s3_multipart")", "errorUploadMode", QStringLiteral("s3_multipart")},
      {R"(, "upload_mode": "presigned_put")", "errorUploadURL", std::nullopt},
      {R"(, "upload_mode": "presigned_put", "presigned_put": {"url": "no scheme"})",
       "errorUploadURL", QStringLiteral("no scheme")},
      // The device credential stays on the service's own origin.
      {R"(, "upload_mode": "proxy", "proxy_url": "https://elsewhere.example/up")", "errorUploadURL",
       std::nullopt},
      {R"(, "upload_mode": "proxy", "proxy_url": "http://127.0.0.1:)" +
           QByteArray::number(service.port() == 1 ? 2 : 1) + R"(/up")",
       "errorUploadURL", std::nullopt},
      {R"(, "upload_mode": "proxy", "proxy_url": "https://127.0.0.1:)" + port + R"(/up")",
       "errorUploadURL", std::nullopt},
      // Storage addresses: https, or http to a loopback host only.
      {R"(, "upload_mode": "presigned_put", "presigned_put": {"url": "file:///etc/passwd"})",
       "errorUploadURL", QStringLiteral("file://")},
      {R"(, "upload_mode": "presigned_put", "presigned_put": {"url": "http://storage.example/o?sig=s"})",
       "errorUploadURL", QStringLiteral("http://storage.example")},
      {R"(, "upload_mode": "presigned_put", "presigned_put": {"url": "ftp://storage.example/o"})",
       "errorUploadURL", QStringLiteral("ftp://storage.example")},
  };
  for (const Case& c : cases) {
    // The service keeps its requests across the cases, so each case is measured against the count
    // before it. One more request is the announcement, and a second would mean a transfer had
    // begun.
    const qsizetype before = service.requests().size();
    service.respondJson("POST", kUploads, 201, sessionJson(c.session));
    const auto error = failureOf<ApiLocalizedException>(upload());
    ASSERT_TRUE(error) << c.session.toStdString();
    EXPECT_EQ(error->errorMessage().key, QString::fromLatin1(c.key)) << c.session.toStdString();
    EXPECT_EQ(error->detail(), c.detail) << c.session.toStdString();
    EXPECT_EQ(service.requests().size(), before + 1) << c.session.toStdString();
  }
}

TEST_F(UploadApiTest, RefusalsAndUnreadableAnswersPassAsApiExceptions) {
  const QString storage = service.url(QStringLiteral("/storage/obj")).toString();
  service.respondJson(
      "POST", kUploads, 201,
      sessionJson(R"(, "upload_mode": "presigned_put", "presigned_put": {"url": ")" +
                  storage.toUtf8() + R"("})"));
  // A refusal by storage keeps its own status but gets a fixed code, and it stops the upload
  // before the finalize step.
  service.respond("PUT", QStringLiteral("/storage/obj"), 403, "denied");
  auto error = failureOf<ApiException>(upload());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), QStringLiteral("storage_put_failed"));
  EXPECT_EQ(error->statusCode(), 403);
  EXPECT_EQ(service.requests().size(), 2);  // nothing finalized

  // In turn: no file_id, presigned_put as an array, and presigned_put without a url. None of them
  // names an upload mode, yet each fails as decoding and not as errorUploadMode, so the session is
  // read completely before a mode is chosen.
  for (const QByteArray& answer :
       {QByteArray(R"({"state": "pending"})"), sessionJson(R"(, "presigned_put": [])"),
        sessionJson(R"(, "presigned_put": {"method": "PUT"})")}) {
    service.respondJson("POST", kUploads, 201, answer);
    error = failureOf<ApiException>(upload());
    ASSERT_TRUE(error) << answer.toStdString();
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding) << answer.toStdString();
  }
  service.respondJson("POST", kUploads, 201, sessionJson(R"(, "upload_mode": "presigned_put",
    "presigned_put": {"url": ")" + storage.toUtf8() + R"("})"));
  service.respond("PUT", QStringLiteral("/storage/obj"), 200);
  // The transfer succeeds this time, but the finalize answer has neither size_bytes nor sha256, so
  // reading the last answer can still fail the upload.
  service.respondJson("POST", kFinalize, 200, R"({"file_id": "f", "state": "a"})");
  error = failureOf<ApiException>(upload());
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
}

}  // namespace
}  // namespace orvane
