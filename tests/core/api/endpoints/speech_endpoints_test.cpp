// Recognition, polishing and minutes: each request as sent and each answer as read.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/src/api/api_client.h"
#include "core/src/api/http_meeting_minutes_transport.h"
#include "core/src/api/http_polish_client.h"
#include "core/src/api/voice_transcription_api.h"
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

const QString kCapabilities = QStringLiteral("/api/client/v1/capabilities");
const QString kTranscriptions = QStringLiteral("/api/client/v1/voice/transcriptions");
const QString kPolish = QStringLiteral("/api/client/v1/text/polish");
const QString kMinutes = QStringLiteral("/api/client/v1/meetings/minutes");
const QString kRequestId = QStringLiteral("5f0c3c52-7d0e-4a39-8d4b-6f1e2a3b4c5d");

// The token is taken by value, so it lives in the coroutine frame until the task has finished.
QCoro::Task<QString> credentialOf(QString token) {
  co_return token;
}
// The co_return after the throw is never reached, but it makes this function a coroutine. Because
// of it the exception is kept in the task and comes out when the task is awaited, not at the call.
QCoro::Task<QString> noCredential() {
  throw ApiException::notSignedIn();
  co_return QString();
}

// The service comes before the client, which needs its address when it is built. The client in
// turn comes before the transcription api that uses it.
class SpeechEndpointsTest : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  LoopbackService service;
  test::FakeScheduler scheduler;
  // The function hands out one fixed id that differs from kRequestId. The checks of
  // idempotency-key thus show that the id of the request is sent and not this one.
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler,
                   [] { return QStringLiteral("B0B0B0B0-0000-4000-8000-000000000000"); }};

  // Outlives every call: its coroutines refer to it while suspended.
  VoiceTranscriptionApi transcriptions{client};

  // Needs at least one request to have arrived, since last() must not be called on an empty list.
  const RecordedRequest& lastRequest() { return service.requests().last(); }
  nlohmann::json lastBody() { return nlohmann::json::parse(lastRequest().body.toStdString()); }

  // Writes a file that only starts like a WAV; the tests look at the bytes sent, not at the sound.
  // The file closes on return, so its content is written out before the path is used.
  QString writeWav() {
    const QString path = dir.filePath(QStringLiteral("take.wav"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF-fake-wave-bytes");
    return path;
  }
  // The constraints are inserted as raw JSON and must be a complete value, such as {"hotwords":
  // true}.
  void offerCapabilities(const char* constraints) {
    service.respondJson("GET", kCapabilities, 200,
                        QByteArray(R"({"release": "r", "capabilities": [{"id":
      "voice_transcription", "status": "available", "constraints": )") +
                            constraints + "}]}");
  }
  // No coroutine itself: the recording is written at the call, and the task of the api is passed
  // on. The test may therefore let go of its own arguments before it awaits the task.
  QCoro::Task<VoiceTranscriptionResult> transcribe(QStringList words,
                                                   CancellationToken token = {}) {
    return transcriptions.transcribe(QStringLiteral("dev"), token, writeWav(), std::move(words),
                                     kRequestId);
  }
};

TEST_F(SpeechEndpointsTest, TranscribeUploadsTheRecordingWithFieldsInNameOrder) {
  offerCapabilities(R"({"hotwords": true})");
  service.respondJson("POST", kTranscriptions, 200, R"({"client_request_id": "x",
    "transcript": "你好", "duration_ms": 1200, "usage": {"provider": "p", "model": "m",
    "operation": "asr", "billed_unit_type": "second", "billed_units": 2}})");

  const VoiceTranscriptionResult result = runTask(transcribe({"Orvane", "张三"}));

  // The capabilities are asked for first, and the upload follows only when they allow hot words.
  ASSERT_EQ(service.requests().size(), 2);
  EXPECT_EQ(service.requests()[0].header("authorization"), "Bearer dev");
  const RecordedRequest& upload = lastRequest();
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.header("authorization"), "Bearer dev");
  EXPECT_EQ(upload.header("idempotency-key"), kRequestId.toUtf8());
  const QByteArray body = upload.body;
  const auto id = body.indexOf("name=\"client_request_id\"");
  const auto words = body.indexOf("name=\"hotwords\"");
  const auto language = body.indexOf("name=\"language\"");
  // A missing field has the index -1, which breaks this chain wherever it occurs, so the check
  // covers presence as well as order.
  EXPECT_TRUE(id > 0 && id < words && words < language) << body.toStdString();
  EXPECT_TRUE(body.contains(QString(R"(["Orvane","张三"])").toUtf8()));
  EXPECT_TRUE(body.contains("zh-CN"));
  // The name of the upload is fixed: the file on disk is called take.wav.
  EXPECT_TRUE(body.contains(
      "name=\"audio\"; filename=\"voice-input.wav\"\r\nContent-Type: audio/wav\r\n\r\nRIFF"));
  EXPECT_EQ(result.transcript, QStringLiteral("你好"));
  EXPECT_EQ(result.durationMs, 1200);
  EXPECT_EQ(result.usage.billedUnits, 2);
  // The usage has no duration of its own, and the 1200 ms of the answer as a whole are not copied
  // into it.
  EXPECT_FALSE(result.usage.durationMs);
}

TEST_F(SpeechEndpointsTest, AnEmptyHotWordListIsSentAsAnEmptyArray) {
  offerCapabilities(R"({"hotwords": true, "streaming": true})");
  service.respondJson("POST", kTranscriptions, 200, R"({"client_request_id": "x",
    "usage": {"provider": "p", "model": "m", "operation": "o", "billed_unit_type": "t",
    "billed_units": 0}})");
  const VoiceTranscriptionResult result = runTask(transcribe({}));
  // The field is sent even without words, as the two characters [] and not as an empty text.
  EXPECT_TRUE(lastRequest().body.contains("name=\"hotwords\"\r\n\r\n[]\r\n"));
  EXPECT_EQ(result.transcript, QString());  // absent: empty
}

TEST_F(SpeechEndpointsTest, RecognitionWithoutVocabularyFailsWith503BeforeAnyUpload) {
  // Only a JSON true counts as support. A missing entry, the text "true" and false are all turned
  // down.
  for (const char* constraints : {R"({})", R"({"hotwords": "true"})", R"({"hotwords": false})"}) {
    offerCapabilities(constraints);
    const auto error = failureOf<ApiException>(transcribe({}));
    ASSERT_TRUE(error) << constraints;
    EXPECT_EQ(error->kind(), ApiErrorKind::http);
    // The client makes up this 503 itself: the capabilities request was answered with 200.
    EXPECT_EQ(error->statusCode(), 503);
    EXPECT_EQ(error->code(), QStringLiteral("voice_recognition_unavailable"));
    EXPECT_EQ(error->messageText(),
              QStringLiteral("Cloud recognition with vocabulary is unavailable."));
    EXPECT_FALSE(error->cancelled());
  }
  // Looks at every request of all three rounds; an upload in any of them would show up with
  // another path.
  for (const RecordedRequest& request : service.requests())
    EXPECT_EQ(request.path, kCapabilities);
}

TEST_F(SpeechEndpointsTest, ACancelledTokenStopsTheUpload) {
  offerCapabilities(R"({"hotwords": true})");
  CancellationToken token;
  // Cancelled before the call, so the outcome does not depend on timing.
  token.cancel();
  EXPECT_TRUE(failureOf<OperationCancelledException>(transcribe({}, token)));
  // Leaves open whether the capabilities were still asked for; what counts is that no recording
  // was sent.
  for (const RecordedRequest& request : service.requests())
    EXPECT_NE(request.path, kTranscriptions);
}

TEST_F(SpeechEndpointsTest, RecognitionAnswersThatCannotBeReadAreDecodingFailures) {
  offerCapabilities(R"({"hotwords": true})");
  // Each answer has status 200 and valid JSON, so only its shape can be at fault. The last one is
  // not even an object.
  const char* answers[] = {
      R"({"transcript": "t", "usage": {}})",                                 // no id
      R"({"client_request_id": "x"})",                                       // no usage
      R"({"client_request_id": "x", "transcript": 5, "usage": {"provider": "p", "model": "m",
          "operation": "o", "billed_unit_type": "t", "billed_units": 1}})",  // mistyped
      R"([1, 2])",
  };
  for (const char* answer : answers) {
    service.respondJson("POST", kTranscriptions, 200, answer);
    const auto error = failureOf<ApiException>(transcribe({}));
    ASSERT_TRUE(error) << answer;
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding) << answer;
  }
}

TEST_F(SpeechEndpointsTest, PolishSendsTheRequestWithTheDeviceCredentialAndItsId) {
  service.respondJson("POST", kPolish, 200, R"({"client_request_id": "x",
    "polished_text": "Hello.", "scene_id": "mail", "usage": {"tokens": 3}})");
  HttpPolishClient polish(client, [] { return credentialOf(QStringLiteral("dev")); });

  struct Case {
    std::optional<VoiceInputPolishLevel> level;
    const char* body;
  };
  // The level high is sent as "strong" and medium under its own name. For off the key is left out
  // altogether, not sent as null or "off".
  const Case cases[] = {
      {VoiceInputPolishLevel::high,
       R"({"client_request_id":"5f0c3c52-7d0e-4a39-8d4b-6f1e2a3b4c5d","source_text":"hello",)"
       R"("polish_level":"strong","scene_id":"mail","custom_instructions":"be brief"})"},
      {VoiceInputPolishLevel::medium,
       R"({"client_request_id":"5f0c3c52-7d0e-4a39-8d4b-6f1e2a3b4c5d","source_text":"hello",)"
       R"("polish_level":"medium","scene_id":"mail","custom_instructions":"be brief"})"},
      {VoiceInputPolishLevel::off,
       R"({"client_request_id":"5f0c3c52-7d0e-4a39-8d4b-6f1e2a3b4c5d","source_text":"hello",)"
       R"("scene_id":"mail","custom_instructions":"be brief"})"},
  };
  for (const Case& c : cases) {
    PolishRequest request{kRequestId, QStringLiteral("hello"), c.level, QStringLiteral("mail"),
                          QStringLiteral("be brief")};
    const PolishResult result = runTask(polish.polish(request));
    EXPECT_EQ(lastRequest().method, "POST");
    EXPECT_EQ(lastRequest().path, kPolish);
    EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
    EXPECT_EQ(lastRequest().header("idempotency-key"), kRequestId.toUtf8());
    // Compared as text, so the order of the fields is fixed along with their values.
    EXPECT_EQ(lastRequest().body, c.body);
    EXPECT_EQ(result.polishedText, QStringLiteral("Hello."));
    EXPECT_EQ(result.sceneId, QStringLiteral("mail"));
    // The answer does not mention replayed, which then counts as false.
    EXPECT_FALSE(result.replayed);
    // The usage is kept as the JSON it came in, without a fixed set of fields.
    EXPECT_EQ(result.usage, nlohmann::json::parse(R"({"tokens": 3})"));
  }
  // The level, scene and instructions are unset here and do not appear at all.
  EXPECT_EQ((PolishRequest{kRequestId, QStringLiteral("a")}).toString(),
            QStringLiteral(R"(PolishRequest({"client_request_id":")") + kRequestId +
                QStringLiteral(R"(","source_text":"a"}))"));
}

TEST_F(SpeechEndpointsTest, PolishAnswersAreReadStrictly) {
  struct Case {
    const char* answer;
    bool readable;
  };
  // Missing fields and a null scene are accepted, but a value of the wrong type is not: the text
  // "yes" does not stand for true.
  const Case cases[] = {
      {R"({})", true},
      {R"({"replayed": true, "scene_id": null})", true},
      {R"({"polished_text": 1})", false},
      {R"({"replayed": "yes"})", false},
      {R"({"usage": []})", false},
      {R"("text")", false},
  };
  HttpPolishClient polish(client, [] { return credentialOf(QStringLiteral("dev")); });
  for (const Case& c : cases) {
    // Setting the same path again replaces the earlier answer, so each case meets its own.
    service.respondJson("POST", kPolish, 200, c.answer);
    const auto error = failureOf<ApiException>(polish.polish({kRequestId, QStringLiteral("a")}));
    // Both directions are checked: a readable answer must give no error and an unreadable one must
    // give one.
    EXPECT_EQ(!error, c.readable) << c.answer;
    if (error) {
      EXPECT_EQ(error->kind(), ApiErrorKind::decoding) << c.answer;
    }
  }
  const PolishResult empty = PolishResult::fromJson(nlohmann::json::object());
  // Absent texts and replayed are written with their defaults, while the absent scene and usage
  // are left out.
  EXPECT_EQ(empty.toJson().dump(),
            R"({"client_request_id":"","polished_text":"","replayed":false})");
}

TEST_F(SpeechEndpointsTest, NoCredentialMeansNoRequest) {
  HttpPolishClient polish(client, noCredential);
  HttpMeetingMinutesTransport minutes(client, noCredential);
  EXPECT_TRUE(failureOf<ApiException>(polish.polish({kRequestId, QStringLiteral("a")})));
  EXPECT_TRUE(failureOf<ApiException>(minutes.generateMinutes({kRequestId})));
  // The credential is fetched before anything is sent, so its failure ends both calls without a
  // trace at the service.
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(SpeechEndpointsTest, MinutesRequestAndAnswer) {
  service.respondJson("POST", kMinutes, 200, R"({"client_request_id": "x", "title": "Plan",
    "summary": "We planned.", "todos": ["ship", "test"], "usage": {"tokens": 9}})");
  HttpMeetingMinutesTransport minutes(client, [] { return credentialOf(QStringLiteral("dev")); });
  // The last field is an empty text and still goes out as "custom_template":"", not as a missing
  // key.
  MeetingMinutesRequest request{kRequestId, QStringLiteral("A: hi"), QStringLiteral("general"),
                                QStringLiteral("short"), QString()};

  const MeetingMinutesResult result = runTask(minutes.generateMinutes(request));

  EXPECT_EQ(lastRequest().header("authorization"), "Bearer dev");
  EXPECT_EQ(lastRequest().header("idempotency-key"), kRequestId.toUtf8());
  EXPECT_EQ(lastRequest().body,
            QByteArray(R"({"client_request_id":"5f0c3c52-7d0e-4a39-8d4b-6f1e2a3b4c5d",)"
                       R"("source":{"inline_transcript":"A: hi"},"template":"general",)"
                       R"("custom_instructions":"short","custom_template":""})"));
  EXPECT_EQ(result.title, QStringLiteral("Plan"));
  EXPECT_EQ(result.summary, QStringLiteral("We planned."));
  EXPECT_EQ(result.todos, (QStringList{"ship", "test"}));

  // One wrong entry spoils the whole answer: in ["a", 1] the readable "a" is not kept.
  for (const char* answer : {R"({"todos": ["a", 1]})", R"({"title": 3})",
                             R"({"client_request_id": 1})", R"({"usage": "x"})"}) {
    service.respondJson("POST", kMinutes, 200, answer);
    const auto error = failureOf<ApiException>(minutes.generateMinutes(request));
    ASSERT_TRUE(error) << answer;
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding) << answer;
  }
  // An empty object is a valid answer, as it is for polishing: missing fields become empty ones,
  // and only mistyped ones fail.
  service.respondJson("POST", kMinutes, 200, "{}");
  const MeetingMinutesResult empty = runTask(minutes.generateMinutes(request));
  EXPECT_TRUE(empty.title.isEmpty() && empty.summary.isEmpty() && empty.todos.isEmpty());
}

}  // namespace
}  // namespace orvane
