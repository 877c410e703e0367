// A record whose upload the service refuses (401, 403) waits on its own schedule while the
// records behind it go; a recording is read by the path that was checked.
#include <QFileInfo>

#include "tests/core/content/queue/content_upload_queue_fixture.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using test::ContentUploadQueueTest;

QString textsOf(const QString& itemId) {
  return QStringLiteral("/api/client/v1/content/items/") + itemId + QStringLiteral("/texts");
}

TEST_F(ContentUploadQueueTest, ARefusedRecordBacksOffWhileTheOthersUpload) {
  // Every record gets an item of its own; the texts of R-1's are refused for good.
  service.route("POST", test::kItems, [](const auto& exchange) {
    const auto body = QJsonDocument::fromJson(exchange->request().body).object();
    exchange->respondJson(201, R"({"content_item_id": "ci-)" +
                                   body[QStringLiteral("client_item_id")].toString().toUtf8() +
                                   R"(", "state": "accepted"})");
  });
  service.respondJson("POST", textsOf(QStringLiteral("ci-R-1")), 403, test::errorJson("forbidden"));
  for (const char* id : {"ci-R-2", "ci-R-3"})
    service.respondJson("POST", textsOf(QString::fromLatin1(id)), 201,
                        R"({"kind": "asr_raw", "revision": 0, "char_count": 3, "dek_version": 7})");
  add(QStringLiteral("R-1"), QStringLiteral("one"));
  add(QStringLiteral("R-2"), QStringLiteral("two"));
  add(QStringLiteral("R-3"), QStringLiteral("three"));
  const auto triesOfR1 = [this] { return requestsTo(textsOf(QStringLiteral("ci-R-1"))).size(); };

  EXPECT_EQ(sweep(), summaryOf(2, 0, 0, 1, 1));
  EXPECT_EQ(records.at(QStringLiteral("R-2")).upload.state, ContentUploadState::uploaded);
  EXPECT_EQ(records.at(QStringLiteral("R-3")).upload.state, ContentUploadState::uploaded);
  EXPECT_EQ(triesOfR1(), 1);

  // 1 s, 2 s, 4 s between the refusals, as for any backoff of the queue.
  int tries = 1;
  for (const int wait : {1000, 2000, 4000}) {
    SCOPED_TRACE(wait);
    advance(wait - 1);
    EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
    EXPECT_EQ(triesOfR1(), tries);
    advance(1);
    EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
    EXPECT_EQ(triesOfR1(), ++tries);
  }
  const ContentUploadProgress& refused = records.at(QStringLiteral("R-1")).upload;
  EXPECT_EQ(refused.state, ContentUploadState::pending);
  EXPECT_EQ(refused.attempts, 0) << "a refusal is not the record's failure";
}

TEST_F(ContentUploadQueueTest, TheRecordingIsReadByThePathThatWasChecked) {
  const QString audio = writeFile(QStringLiteral("recordings/a.wav"), test::kAudio);
  ASSERT_TRUE(QFile::link(audio, dir.filePath(QStringLiteral("recordings/link.wav"))));
  add(QStringLiteral("R-1"), QStringLiteral("hello"), {},
      dir.filePath(QStringLiteral("recordings/./link.wav")));

  EXPECT_EQ(sweep(), summaryOf(1, 0, 0, 0, 0));
  EXPECT_EQ(preparer.prepared, QStringList{QFileInfo(audio).canonicalFilePath()});
}

}  // namespace
}  // namespace orvane
