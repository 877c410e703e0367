// The minutes clients: the service's minutes against the loopback service, and the rule-based
// minutes as a table of cases.
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/http_meeting_minutes_transport.h"
#include "core/src/meeting/meeting_minutes_client_factory.h"
#include "core/src/meeting/meeting_minutes_invalid_response_error.h"
#include "core/src/meeting/rule_based_meeting_minutes_client.h"
#include "core/src/meeting/server_meeting_minutes_client.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::runTask;

const QString kRoute = QStringLiteral("/api/client/v1/meetings/minutes");
// A fixed id lets the whole request body and the idempotency key be compared literally.
const QString kRequestId = QStringLiteral("6f9619ff-8b86-4d01-b42d-00c04fc964ff");

// Sets the multi-speaker mode, without which the server client returns empty minutes and sends
// nothing. The three text sources can be filled separately to show which one is used.
SpeechTextEnvelope meeting(QList<MinutesSpeakerSegment> segments, QString cleaned = {},
                           QString raw = {}) {
  SpeechTextEnvelope envelope;
  envelope.mode = RecordingMode::multiSpeaker;
  envelope.segments = std::move(segments);
  envelope.cleanedTranscript = std::move(cleaned);
  envelope.rawTranscript = std::move(raw);
  return envelope;
}

MeetingMinutesGenerationOptions options(MeetingMinutesTemplate t, QString instructions = {},
                                        QString customTemplate = {}) {
  return MeetingMinutesGenerationOptions{t, std::move(instructions), std::move(customTemplate)};
}

// The members form a chain, each built from the ones above it: the API client needs the service's
// address and the scheduler, the transport needs the API client, and the client needs the
// transport. Reordering them would hand out references to objects not yet constructed.
class ServerMinutesTest : public ::testing::Test {
 protected:
  test::LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient api{QStringLiteral("2.0.0"), ClientApiConfig(service.baseUrl()), scheduler};
  HttpMeetingMinutesTransport transport{
      api, []() -> QCoro::Task<QString> { co_return QStringLiteral("dev"); }};
  ServerMeetingMinutesClient client{transport, [] { return kRequestId; }};
};

TEST_F(ServerMinutesTest, TheRequestCarriesTheSourceAndTheTemplateAndTheAnswerIsModelMinutes) {
  // The answer carries a different request id and an extra usage object, and neither keeps it from
  // being accepted.
  service.respondJson("POST", kRoute, 200,
                      R"({"client_request_id":"x","title":"Weekly","summary":"会议概要：ok",)"
                      R"("todos":["ship"],"usage":{"tokens":5}})");
  // Seconds are cut, not rounded: 3.2 becomes 00:03 and 65.9 becomes 01:05. The second segment has
  // no text but still gets its line, ending after the colon and space.
  const MeetingMinutes minutes = runTask(client.generateMinutes(
      meeting({{QStringLiteral("Speaker 1"), QStringLiteral("hello"), 3.2, 65.9},
               {QStringLiteral("Speaker 2"), QString(), 66, 70}}),
      options(MeetingMinutesTemplate::topics, QStringLiteral("  be brief  "),
              QStringLiteral("ignored"))));
  EXPECT_EQ(minutes, (MeetingMinutes{QStringLiteral("Weekly"),
                                     QStringLiteral("会议概要：ok"),
                                     {QStringLiteral("ship")},
                                     true}));
  ASSERT_EQ(service.requests().size(), 1);
  const auto& sent = service.requests().first();
  EXPECT_EQ(sent.header("authorization"), "Bearer dev");
  EXPECT_EQ(sent.header("idempotency-key"), kRequestId.toUtf8());
  // Comparing the raw text also pins the order of the keys. The instructions arrive trimmed, and
  // the custom template is blank because the chosen template is topics.
  EXPECT_EQ(QString::fromUtf8(sent.body),
            QStringLiteral(R"({"client_request_id":"6f9619ff-8b86-4d01-b42d-00c04fc964ff",)"
                           R"("source":{"inline_transcript":"[00:03-01:05] Speaker 1: hello\n)"
                           R"([01:06-01:10] Speaker 2: "},"template":"topics",)"
                           R"("custom_instructions":"be brief","custom_template":""})"));
}

TEST_F(ServerMinutesTest, NothingIsSentForADictationABlankSourceOrUnusableOptions) {
  // The mode stays at its default and there is text to send, so it is the mode that stops the
  // request.
  SpeechTextEnvelope dictation;
  dictation.rawTranscript = QStringLiteral("words");
  EXPECT_EQ(runTask(client.generateMinutes(dictation, options(MeetingMinutesTemplate::brief))),
            MeetingMinutes::empty());
  EXPECT_EQ(runTask(client.generateMinutes(meeting({}, QString(), QStringLiteral(" \n ")),
                                           options(MeetingMinutesTemplate::brief))),
            MeetingMinutes::empty());
  // There is text here, so the missing custom template is the cause. Unlike the two cases above,
  // this is an error and not empty minutes.
  const auto invalid = failureOf<MeetingMinutesInvalidResponseError>(client.generateMinutes(
      meeting({}, QStringLiteral("text")), options(MeetingMinutesTemplate::custom)));
  ASSERT_TRUE(invalid);
  EXPECT_EQ(invalid->message(), QStringLiteral("Custom meeting minutes template is empty"));
  // Covers all three calls above, so the options are checked before anything goes out.
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(ServerMinutesTest, TheCustomTemplateIsSentWithoutInstructions) {
  service.respondJson("POST", kRoute, 200, R"({})");
  const MeetingMinutes minutes = runTask(client.generateMinutes(
      meeting({}, QStringLiteral("cleaned"), QStringLiteral("raw")),
      options(MeetingMinutesTemplate::custom, QStringLiteral("x"), QStringLiteral(" # Mine "))));
  // An empty object is a valid answer: absent fields become empty, and the minutes still count as
  // model-generated.
  EXPECT_EQ(minutes, (MeetingMinutes{{}, {}, {}, true}));
  const auto body = nlohmann::json::parse(service.requests().first().body.toStdString());
  // The cleaned transcript wins over the raw one when both are present.
  EXPECT_EQ(body["source"]["inline_transcript"], "cleaned");
  EXPECT_EQ(body["custom_instructions"], "");
  EXPECT_EQ(body["custom_template"], "# Mine");
}

TEST_F(ServerMinutesTest, AMalformedAnswerFailsTheCall) {
  // One to-do that is not a string spoils the whole answer. It is not skipped, and the failure is
  // a decoding error although the status is 200.
  service.respondJson("POST", kRoute, 200, R"({"todos":[1]})");
  const auto error = failureOf<ApiException>(client.generateMinutes(
      meeting({}, QStringLiteral("text")), options(MeetingMinutesTemplate::actions)));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
}

TEST(RuleBasedMinutesTest, SummaryTitleAndTodos) {
  // Nine matching lines are one more than the to-do limit and four more than the summary limit.
  QString nineTomorrows;
  for (int i = 1; i <= 9; ++i)
    nineTomorrows += QStringLiteral("第%1件 明天做\n").arg(i);
  // The first row splits on six kinds of line break, and the empty line between a and b takes no
  // place among the five kept. A speaker label is removed from a to-do only when a colon follows
  // it, so the line without one keeps its time label too. The name before the full-width colon
  // stays, as it tells who owns the task.
  const struct {
    const char* name;
    QString source;
    QString title;
    QString summary;
    QStringList todos;
  } cases[] = {
      {"seven lines keep five",
       QStringLiteral("a\n\nb\r\nc\u2028d\u0085e\x0B"
                      "f\fg"),
       QStringLiteral("a"),
       QStringLiteral("a\nb\nc\nd\ne"),
       {}},
      {"eight to-dos at most",
       nineTomorrows,
       QStringLiteral("第1件 明天做"),
       QStringLiteral("第1件 明天做\n第2件 明天做\n第3件 明天做\n第4件 明天做\n第5件 明天做"),
       {QStringLiteral("第1件 明天做"), QStringLiteral("第2件 明天做"),
        QStringLiteral("第3件 明天做"), QStringLiteral("第4件 明天做"),
        QStringLiteral("第5件 明天做"), QStringLiteral("第6件 明天做"),
        QStringLiteral("第7件 明天做"), QStringLiteral("第8件 明天做")}},
      {"speaker prefix and owner",
       QStringLiteral("Speaker 2: 我负责跟进\n张三：明天交付\n随便聊聊"),
       QStringLiteral("Speaker 2: 我负责跟进"),
       QStringLiteral("Speaker 2: 我负责跟进\n张三：明天交付\n随便聊聊"),
       {QStringLiteral("我负责跟进"), QStringLiteral("张三：明天交付")}},
      {"segment lines keep their time labels out of the to-do",
       QStringLiteral("[00:00-00:04] Speaker 1: 明天发布\n[00:04-00:09] Speaker 2 没有冒号 要测"),
       QStringLiteral("[00:00-00:04] Speaker 1: 明天发布"),
       QStringLiteral("[00:00-00:04] Speaker 1: 明天发布\n[00:04-00:09] Speaker 2 没有冒号 要测"),
       {QStringLiteral("明天发布"), QStringLiteral("[00:04-00:09] Speaker 2 没有冒号 要测")}},
      {"markers are case-sensitive",
       QStringLiteral("ToDo later\nTODO: write"),
       QStringLiteral("ToDo later"),
       QStringLiteral("ToDo later\nTODO: write"),
       {QStringLiteral("write")}},
      {"blank lines only", QStringLiteral(" \n\t\n\u3000"), {}, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MeetingMinutes minutes = RuleBasedMeetingMinutesClient::minutesOf(c.source);
    EXPECT_EQ(minutes.title, c.title);
    // The summary keeps labels and prefixes as they stand in the source. Only the to-dos are
    // stripped.
    EXPECT_EQ(minutes.summary, c.summary);
    EXPECT_EQ(minutes.todos, c.todos);
    EXPECT_FALSE(minutes.isModelGenerated);
  }
}

TEST(RuleBasedMinutesTest, TimeLabelsAndTheDefaultClient) {
  // Fractions are dropped, so 65.9 is 1 minute 5 seconds. Minutes run past 59 without an hours
  // field, as 6000 / 60 = 100 shows, and negative times are held at zero.
  EXPECT_EQ(MeetingMinutesClient::mmss(65.9), QStringLiteral("01:05"));
  EXPECT_EQ(MeetingMinutesClient::mmss(6000), QStringLiteral("100:00"));
  EXPECT_EQ(MeetingMinutesClient::mmss(-4), QStringLiteral("00:00"));
  EXPECT_EQ(MeetingMinutesClient::mmss(3.99), QStringLiteral("00:03"));

  // Given null, the factory falls back to the rule-based client, which needs no service.
  const auto fallback = meeting_minutes_client_factory::makeDefault(nullptr);
  EXPECT_TRUE(dynamic_cast<RuleBasedMeetingMinutesClient*>(fallback.get()));
  const MeetingMinutes minutes = runTask(fallback->generateMinutes(
      meeting({{QStringLiteral("Speaker 1"), QStringLiteral("需要评审"), 0, 1}}),
      MeetingMinutesGenerationOptions{}));
  // The to-do comes out without the speaker or the time label, so segments reach the same rules as
  // plain text.
  EXPECT_EQ(minutes.todos, QStringList{QStringLiteral("需要评审")});
}

}  // namespace
}  // namespace orvane
