// How a record keeps a message shown to the person: a key, a text, or a key with its
// arguments, read back to the same message; what older records hold still reads as before.
#include <gtest/gtest.h>

#include "core/src/history/stored_message.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

LocalizedMessage timedOut() {
  return LocalizedMessage::keyed(
      QStringLiteral("uiTimedOut"),
      {{QStringLiteral("operationName"),
        NestedMessage(LocalizedMessage::keyed(QStringLiteral("uiVoiceInputTranscription")))}});
}

TEST(StoredMessageTest, AMessageWithArgumentsReadsBackWhole) {
  const LocalizedMessage cases[] = {
      timedOut(),
      LocalizedMessage::keyed(QStringLiteral("errorServer"),
                              {{QStringLiteral("code"), QStringLiteral("quota_exceeded")},
                               {QStringLiteral("statusCode"), qint64(429)},
                               {QStringLiteral("ratio"), 0.25}}),
      LocalizedMessage::keyed(
          QStringLiteral("uiTimedOut"),
          {{QStringLiteral("operationName"),
            NestedMessage(LocalizedMessage::literal(QStringLiteral("上传 \"x\"")))}}),
  };
  for (const LocalizedMessage& message : cases) {
    const QString stored = storedMessageText(message);
    SCOPED_TRACE(stored.toStdString());
    EXPECT_EQ(parseStoredMessage(stored), message);
  }
}

TEST(StoredMessageTest, KeysAndTextsAreKeptAsTheyAlwaysWere) {
  EXPECT_EQ(storedMessageText(LocalizedMessage::keyed(QStringLiteral("errorNotSignedIn"))),
            QStringLiteral("errorNotSignedIn"));
  EXPECT_EQ(storedMessageText(LocalizedMessage::literal(QStringLiteral("disk full"))),
            QStringLiteral("disk full"));
  EXPECT_EQ(storedMessageText(LocalizedMessage::literal(std::nullopt)), QString());
}

// What older records hold, and texts that only look like the stored form, are no message with
// arguments: the screens show them as they always did.
TEST(StoredMessageTest, OtherTextsAreNoMessageWithArguments) {
  const char* cases[] = {
      "",
      "errorCloudRecognitionFailed",
      "Bad state: no meeting transcription service is configured",
      "{not json",
      R"({"key": "uiTimedOut"})",
      R"({"key": "", "args": {"a": "b"}})",
      R"({"key": "uiTimedOut", "args": {"operationName": null}})",
      R"({"key": "uiTimedOut", "args": ["x"]})",
      R"({"key": "uiTimedOut", "args": {"a": "b"}, "extra": 1})",
      R"({"text": "literal"})",
      R"([{"key": "uiTimedOut", "args": {"a": "b"}}])",
  };
  for (const char* text : cases)
    EXPECT_EQ(parseStoredMessage(QString::fromUtf8(text)), std::nullopt) << text;
}

}  // namespace
}  // namespace orvane
