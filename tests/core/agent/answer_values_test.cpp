// Answer sources, requests, results and the answers file form.
#include <gtest/gtest.h>

#include "core/src/agent/agent_answers_document.h"
#include "core/src/agent/agent_format_exception.h"
#include "core/src/agent/agent_result.h"
#include "core/src/agent/agent_time.h"
#include "core/src/agent/answer_source.h"
#include "core/src/api/json_field_exception.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using nlohmann::json;

TEST(AnswerValuesTest, OnlyAbsoluteHttpAddressesWithAHostAreOpened) {
  const struct {
    const char* url;
    bool openable;
  } cases[] = {
      {"https://example.com/a?b=c", true},
      {"HTTP://Example.com", true},
      {"http://127.0.0.1:8080/x", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"//example.com/path", false},
      {"/relative/path", false},
      {"https://", false},
      {"https:///path-only", false},
      {"https://user:secret@example.com/", false},
      {"", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(openableAnswerUrl(QString::fromUtf8(c.url)).has_value(), c.openable) << c.url;
}

TEST(AnswerValuesTest, SourcesAreReadStrictly) {
  const AnswerSource read = AnswerSource::fromJson(
      json{{"title", "  Docs  "}, {"url", "https://docs.example.org/x"}, {"domain", "evil.test"}});
  EXPECT_EQ(read,
            (AnswerSource{QStringLiteral("Docs"), QStringLiteral("https://docs.example.org/x"),
                          QStringLiteral("docs.example.org")}));
  EXPECT_EQ(AnswerSource::fromJson(json{{"url", "http://a.example"}, {"title", nullptr}}).title,
            QStringLiteral("a.example"));

  const struct {
    json object;
    const char* message;
  } failures[] = {
      {json{{"url", "mailto:x@example.com"}}, "Invalid answer source"},
      {json{{"url", "https://user@example.com/"}}, "Invalid answer source"},
      {json{{"url", "https://example.com/" + std::string(4100, 'a')}}, "Invalid answer source"},
      {json{{"url", "https://example.com"}, {"title", std::string(1001, 't')}},
       "Invalid source title"},
  };
  for (const auto& f : failures) {
    try {
      AnswerSource::fromJson(f.object);
      ADD_FAILURE() << f.object.dump().substr(0, 80);
    } catch (const AgentFormatException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(f.message));
    }
  }
  EXPECT_THROW(AnswerSource::fromJson(json{{"url", 5}}), JsonFieldException);
}

TEST(AnswerValuesTest, ResultsAreCompleteAndWithoutDuplicateSources) {
  const json web = {{"mode", "web"},
                    {"text", "Answer"},
                    {"sources",
                     {{{"url", "https://a.example/1"}, {"title", "A"}},
                      {{"url", "https://a.example/1"}, {"title", "A again"}},
                      {{"url", "https://b.example/2"}}}}};
  const AgentResult result = AgentResult::fromJson(web);
  ASSERT_EQ(result.sources.size(), 2);
  EXPECT_EQ(result.sources[0].title, QStringLiteral("A"));
  EXPECT_NO_THROW(AgentResult::fromJson(json{{"mode", "no_action"}, {"text", ""}}));
  EXPECT_EQ(AgentResult::fromJson(json{{"mode", "action"}, {"action", {{"kind", "task"}}}}).action,
            (json{{"kind", "task"}}));

  const struct {
    json object;
    const char* message;
  } failures[] = {
      {json{{"mode", "web"}, {"text", "x"}, {"sources", json::array()}}, "Incomplete answer"},
      {json{{"mode", "direct"}, {"text", "   "}}, "Incomplete answer"},
      {json{{"mode", "direct"}, {"text", std::string(131'073, 'x')}}, "Incomplete answer"},
      {json{{"mode", "routing"}, {"text", "x"}}, "Invalid answer mode"},
      {json{{"text", "x"}}, "Invalid answer mode"},
  };
  for (const auto& f : failures) {
    try {
      AgentResult::fromJson(f.object);
      ADD_FAILURE() << f.object.dump().substr(0, 80);
    } catch (const AgentFormatException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(f.message));
    }
  }
  EXPECT_THROW(AgentResult::fromJson(json{{"mode", "action"}}), JsonFieldException);
}

TEST(AnswerValuesTest, TimesHaveThreeOrSixFractionDigits) {
  const Instant whole = instantFromMicros(1'740'816'930'000'000);  // 2025-03-01T08:15:30Z
  EXPECT_EQ(formatAgentTime(whole), QStringLiteral("2025-03-01T08:15:30.000Z"));
  EXPECT_EQ(formatAgentTime(whole + std::chrono::milliseconds(123)),
            QStringLiteral("2025-03-01T08:15:30.123Z"));
  EXPECT_EQ(formatAgentTime(whole + std::chrono::microseconds(123'456)),
            QStringLiteral("2025-03-01T08:15:30.123456Z"));
  EXPECT_EQ(parseAgentTime(QStringLiteral("2025-03-01T09:15:30.123456+01:00")),
            whole + std::chrono::microseconds(123'456));
}

TEST(AnswerValuesTest, TheFileRoundTripsAndRefusesBadDocuments) {
  AgentAnswer answer;
  answer.id = QStringLiteral("0e3a8f62-1b7c-4d2e-9f10-abcdef012345");
  answer.request =
      AgentRequest{answer.id, QStringLiteral("Q"), instantFromMicros(1'000), QStringLiteral("CET"),
                   60,        QStringLiteral("en")};
  answer.text = QStringLiteral("A");
  answer.mode = QStringLiteral("web");
  answer.status = AnswerStatus::completed;
  answer.sources = {AnswerSource{QStringLiteral("T"), QStringLiteral("https://x.example/"),
                                 QStringLiteral("x.example")}};
  answer.createdAt = answer.updatedAt = instantFromMicros(2'000);
  const QByteArray bytes = agent_answers_document::encode({answer});
  EXPECT_TRUE(bytes.startsWith(R"({"version":2,"answers":[{"id":"0e3a8f62)"));
  EXPECT_FALSE(bytes.contains(' '));
  EXPECT_EQ(agent_answers_document::decode(bytes, Instant{}), QList<AgentAnswer>{answer});

  const struct {
    QByteArray document;
    const char* message;
  } failures[] = {
      {R"({"version":3,"answers":[]})", "Unsupported answers version"},
      {R"([])", "Unsupported answers version"},
      {R"({"version":1,"answers":[{"id":"A","question":"q","status":"completed",)"
       R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-01T00:00:00Z"},)"
       R"({"id":"a","question":"q","status":"completed",)"
       R"("createdAt":"2025-01-01T00:00:00Z","updatedAt":"2025-01-01T00:00:00Z"}]})",
       "Duplicate answer ID"},
  };
  for (const auto& f : failures) {
    try {
      agent_answers_document::decode(f.document, Instant{});
      ADD_FAILURE() << f.document.toStdString();
    } catch (const AgentFormatException& error) {
      EXPECT_EQ(error.message(), QString::fromUtf8(f.message));
    }
  }
}

}  // namespace
}  // namespace orvane
