// Content collection requests and the content key's forms.
#include <gtest/gtest.h>

#include "core/src/api/api_client.h"
#include "core/src/api/content_collection_api.h"
#include "core/src/api/rfc3339.h"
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

// Sends content collection calls to a loopback service and compares the request bodies byte for
// byte, then feeds in unreadable answers that must fail as decoding errors. The content key is
// followed from the service's JSON through its checks to a ContentDek, and separately through the
// version:base64 text that a ContentDek is encoded to and decoded from. Answers are registered
// before the call that uses them.
const QString kKeyPath = QStringLiteral("/api/client/v1/content/encryption-key");
// 32 bytes is the key length that passes; the cases with 31 bytes are refused.
const QByteArray kKey32 = QByteArray(32, '\x07');

// Pastes its arguments in unescaped, which lets a case supply a key that is not base64. Text
// passed as extra lands just before the closing brace, so it must begin with its own comma.
QByteArray keyAnswer(const QByteArray& algorithm, const QByteArray& key,
                     const QByteArray& extra = "") {
  return R"({"dek_version": 4, "key": ")" + key + R"(", "algorithm": ")" + algorithm + "\"" +
         extra + "}";
}

class ContentCollectionTest : public ::testing::Test {
 protected:
  LoopbackService service;
  test::FakeScheduler scheduler;
  // Takes the service's address and the scheduler, so both must be declared before it, and api
  // after it.
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  ContentCollectionApi api{client};
  const RecordedRequest& last() { return service.requests().last(); }
};

TEST_F(ContentCollectionTest, CreateItemAndAddText) {
  service.respondJson("POST", QStringLiteral("/api/client/v1/content/items"), 201,
                      R"({"content_item_id": "ci-1", "state": "accepted"})");
  CreateContentItemRequest item;
  // Upper case here and lower case in the expected body: the client normalises the id when
  // sending.
  item.clientItemId = QStringLiteral("6B1F2E3D-4C5B-4A69-8877-665544332211");
  item.mode = QStringLiteral("voice_input");
  item.collectedAt = parseRfc3339(QStringLiteral("2025-02-03T04:05:06Z"));
  item.audioFileId = QStringLiteral("f-1");
  // The fifth audio field is unset and has no key in the expected body.
  item.audio = ContentAudioMetadata{1500, QStringLiteral("flac"), 16000, 1, std::nullopt};
  // A value of false is still written out; only fields that were never set are left out of the
  // pipeline object.
  item.pipeline.polishFallback = false;
  item.pipeline.appVersion = QStringLiteral("3.1.0");

  const ContentItemAccepted accepted = runTask(api.createItem(QStringLiteral("dev"), item));

  EXPECT_EQ(last().header("authorization"), "Bearer dev");
  EXPECT_FALSE(last().hasHeader("idempotency-key"));
  // A byte comparison, so key order and omitted fields are part of what is checked.
  EXPECT_EQ(last().body,
            QByteArray(R"({"client_item_id":"6b1f2e3d-4c5b-4a69-8877-665544332211",)"
                       R"("mode":"voice_input","collected_at":"2025-02-03T04:05:06Z",)"
                       R"("audio_file_id":"f-1","audio":{"duration_ms":1500,"codec":"flac",)"
                       R"("sample_rate":16000,"channels":1},)"
                       R"("pipeline":{"polish_fallback":false,"app_version":"3.1.0"}})"));
  EXPECT_EQ(accepted, (ContentItemAccepted{"ci-1", "accepted", std::nullopt}));

  service.respondJson("POST", QStringLiteral("/api/client/v1/content/items/ci-1/texts"), 201,
                      R"({"kind": "user_edited", "revision": 2, "char_count": 5,
                      "dek_version": 4, "edit_latency_ms": 900, "edit_source": "history"})");
  // Positional: kind, revision, ciphertext, character count, edit latency and edit source, as the
  // body below shows. Both integer pairs and the strings could be swapped without a compile error.
  const NewContentTextRequest text{QStringLiteral("user_edited"), 2, QStringLiteral("AAEC"), 5, 900,
                                   QStringLiteral("history")};
  const ContentTextAccepted added =
      runTask(api.addText(QStringLiteral("dev"), QStringLiteral("ci-1"), text));
  EXPECT_EQ(last().body, QByteArray(R"({"kind":"user_edited","revision":2,"ciphertext":"AAEC",)"
                                    R"("char_count":5,"edit_latency_ms":900,)"
                                    R"("edit_source":"history"})"));
  // The request carries no key version, so this one can only have been read from the answer.
  EXPECT_EQ(added.dekVersion, 4);
  EXPECT_EQ(added.editSource, QStringLiteral("history"));

  // First the state is missing, then the id is a number instead of text. The line break inside the
  // second literal is plain JSON whitespace.
  for (const char* answer : {R"({"content_item_id": "ci-1"})", R"({"content_item_id": 1,
       "state": "s"})"}) {
    service.respondJson("POST", QStringLiteral("/api/client/v1/content/items"), 201, answer);
    const auto error = failureOf<ApiException>(api.createItem(QStringLiteral("dev"), item));
    ASSERT_TRUE(error) << answer;
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding) << answer;
  }
  // Leaves out dek_version and both edit fields, and the answer is refused even though the status
  // is 201.
  service.respondJson("POST", QStringLiteral("/api/client/v1/content/items/ci-1/texts"), 201,
                      R"({"kind": "polished", "revision": 1, "char_count": 5})");
  EXPECT_EQ(
      failureOf<ApiException>(api.addText(QStringLiteral("dev"), QStringLiteral("ci-1"), text))
          ->kind(),
      ApiErrorKind::decoding);
}

TEST_F(ContentCollectionTest, FetchTheContentKey) {
  struct Case {
    QByteArray answer;
    // Three meanings: no value expects success, an empty string expects a decoding failure without
    // checking its text, and other text must match exactly.
    std::optional<QString> failure;  // the decoding failure's text
  };
  // The algorithm name is compared with its case, so the upper-case spelling is unknown. A key of
  // 31 bytes and a key that is not base64 end in the same length error.
  const Case cases[] = {
      {keyAnswer("aes-256-gcm-chunked-v1", kKey32.toBase64()), std::nullopt},
      {keyAnswer("AES-256-GCM-CHUNKED-V1", kKey32.toBase64()),
       QStringLiteral("未知的内容加密算法 AES-256-GCM-CHUNKED-V1")},
      {keyAnswer("aes-256-gcm-chunked-v1", QByteArray(31, 'x').toBase64()),
       QStringLiteral("DEK 长度非法")},
      {keyAnswer("aes-256-gcm-chunked-v1", "not base64!"), QStringLiteral("DEK 长度非法")},
      {R"({"dek_version": 4, "algorithm": "aes-256-gcm-chunked-v1"})", QString()},
  };
  for (const Case& c : cases) {
    service.respondJson("GET", kKeyPath, 200, c.answer);
    if (!c.failure) {
      const ContentDek dek = runTask(api.fetchEncryptionKey(QStringLiteral("dev")));
      EXPECT_EQ(last().header("authorization"), "Bearer dev");
      EXPECT_EQ(dek, (ContentDek{4, kKey32}));
      continue;
    }
    const auto error = failureOf<ApiException>(api.fetchEncryptionKey(QStringLiteral("dev")));
    ASSERT_TRUE(error) << c.answer.toStdString();
    EXPECT_EQ(error->kind(), ApiErrorKind::decoding);
    if (!c.failure->isEmpty())
      EXPECT_EQ(error->messageText(), *c.failure);
  }
  // Parsing alone accepts algorithm "a" and key "k", so those checks belong to the step that makes
  // the ContentDek. An absent block size becomes 65536.
  EXPECT_EQ(ContentEncryptionKeyResponse::fromJson(
                nlohmann::json::parse(keyAnswer("a", "k").toStdString()))
                .blockSize,
            65'536);
}

// The text form is the version, a colon and the key in base64, so version 7 gives "7:" followed by
// the encoded 32 bytes.
TEST(ContentDekTest, EncodeDecode) {
  const ContentDek dek{7, kKey32};
  EXPECT_EQ(dek.encode(), QStringLiteral("7:") + QString::fromLatin1(kKey32.toBase64()));
  EXPECT_EQ(ContentDek::decode(dek.encode()), dek);
  const QString key = QString::fromLatin1(kKey32.toBase64());
  // In order: no text, no colon, no version, no key, a version that is not a number, a key one
  // byte short, and a key that is not base64. Each gives an empty result instead of an exception.
  for (const std::optional<QString>& text :
       {std::optional<QString>(), std::optional(key), std::optional(QStringLiteral(":") + key),
        std::optional(QStringLiteral("7:")), std::optional(QStringLiteral("x:") + key),
        std::optional(QStringLiteral("7:") + QString::fromLatin1(QByteArray(31, 'a').toBase64())),
        std::optional(QStringLiteral("7:%%%"))}) {
    EXPECT_FALSE(ContentDek::decode(text)) << text.value_or(QStringLiteral("<none>")).toStdString();
  }
}

}  // namespace
}  // namespace orvane
