// The upload queue over the loopback service, on virtual time: a temporary folder with a
// recordings folder, records in memory, a transport with scripted prerequisites, and the real
// content collection client.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/src/content/content_upload_queue.h"
#include "tests/core/content/queue/content_upload_fixture.h"
#include "tests/support/run_task.h"
#include "tests/support/service/proxied_upload_routes.h"

namespace orvane::test {

// kTexts carries the id ci-1, which is the content_item_id the constructor makes the service
// answer for kItems. Change one and the other has to follow, or the text requests land on a path
// without a route.
inline const QString kItems = QStringLiteral("/api/client/v1/content/items");
inline const QString kTexts = QStringLiteral("/api/client/v1/content/items/ci-1/texts");
inline const QString kUploads = QStringLiteral("/api/client/v1/uploads");
inline const QByteArray kAudio = "RIFF-pretend-recording-bytes";

// The code is pasted into the JSON as it stands, with no escaping, so it must not hold quotes or
// backslashes.
inline QByteArray errorJson(const char* code) {
  return QByteArray(R"({"error": {"code": ")") + code + R"(", "message": "m"}})";
}

class ContentUploadQueueTest : public ::testing::Test {
 protected:
  // Members are initialised before this body runs, so the queue and the preparer already hold the
  // folder paths when the folders are made. The default answers let a record with audio and texts
  // go through; a test overrides just the answer it is about.
  ContentUploadQueueTest() {
    QDir(dir.path()).mkpath(QStringLiteral("recordings"));
    QDir(dir.path()).mkpath(QStringLiteral("tmp"));
    QDir(dir.path()).mkpath(QStringLiteral("elsewhere"));
    service.respondJson("POST", kItems, 201, R"({"content_item_id": "ci-1", "state": "accepted"})");
    answerTextsWith(201);
    answerProxiedUpload(service);
  }

  // Can be called again in the middle of a test to change the answer. A status of 300 or more
  // returns the given error body; a lower one is answered with 201, echoing the kind and revision
  // of the request so that the reply matches what was sent.
  void answerTextsWith(int status, QByteArray error = {}) {
    service.route("POST", kTexts, [status, error](const auto& exchange) {
      if (status >= 300)
        return exchange->respondJson(status, error);
      const auto body = QJsonDocument::fromJson(exchange->request().body).object();
      exchange->respondJson(201, QStringLiteral(R"({"kind": "%1", "revision": %2, "char_count": 1,
                             "dek_version": 7})")
                                     .arg(body[QStringLiteral("kind")].toString())
                                     .arg(body[QStringLiteral("revision")].toInteger())
                                     .toUtf8());
    });
  }

  QString writeFile(const QString& relative, const QByteArray& bytes) {
    const QString path = dir.filePath(relative);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  // The reference points into records.list, so a later add() may move the list's storage and leave
  // it dangling. Tests look records up again by id instead.
  ContentUploadRecord& add(QString id, QString raw, QString optimized = {}, QString audio = {}) {
    ContentUploadRecord record;
    record.id = std::move(id);
    record.collectedAt = FakeClock::kDefaultStart;
    record.rawTranscript = std::move(raw);
    record.optimizedText = std::move(optimized);
    record.audioFilePath = std::move(audio);
    records.list.append(record);
    return records.list.last();
  }

  QList<RecordedRequest> requestsTo(const QString& path) const {
    QList<RecordedRequest> out;
    for (const RecordedRequest& r : service.requests())
      if (r.path == path)
        out.append(r);
    return out;
  }

  // The plaintext of every text request, decrypted as the service would.
  QStringList sentTexts() const {
    // Requests the service refused are listed too, because requestsTo() goes by path and not by
    // answer. A retried text therefore appears once for each try, in the order received, as
    // "kind:plaintext".
    QStringList out;
    for (const RecordedRequest& r : requestsTo(kTexts)) {
      const auto body = QJsonDocument::fromJson(r.body).object();
      const QString kind = body[QStringLiteral("kind")].toString();
      const QByteArray object =
          QByteArray::fromBase64(body[QStringLiteral("ciphertext")].toString().toLatin1());
      // The key version 7 is the dek_version in the service's text answers, and ci-1 is the item
      // id; both are bound into the encryption, so a text encrypted under other values does not
      // decrypt here.
      const QByteArray plain = decryptContentObject(
          object, transport.prerequisitesValue.contentKey.key,
          ContentStreamParams{QStringLiteral("ci-1"), kind, 7, kContentCryptoBlockSize});
      out << kind + u':' + QString::fromUtf8(plain);
    }
    return out;
  }

  ContentUploadRunSummary sweep() { return runTask(queue.runOnce()); }
  void advance(int ms) { clock.advance(std::chrono::milliseconds(ms)); }

  static ContentUploadRunSummary summaryOf(qint64 uploaded, qint64 failed, qint64 skipped,
                                           qint64 retryable, qint64 remaining,
                                           qint64 audioGivenUp = 0) {
    return ContentUploadRunSummary{uploaded, failed, skipped, retryable, remaining, audioGivenUp};
  }

  // The order of these members matters: each one takes references to members above it, and the
  // queue comes last. It is thus built after, and destroyed before, the records, transport, clock
  // and givenUp list that it or its callback uses.
  QTemporaryDir dir;
  LoopbackService service;
  FakeScheduler scheduler;
  FakeClock clock{scheduler};
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  ContentCollectionClient client{api};
  ScriptedUploadTransport transport{client};
  MemoryUploadRecords records;
  CopyingAudioPreparer preparer{dir.filePath(QStringLiteral("tmp"))};
  QList<ContentAudioGivenUp> givenUp;
  ContentUploadQueue queue{
      records, transport, clock, scheduler,
      ContentUploadQueue::Options{QStringLiteral("3.1.0"),
                                  dir.filePath(QStringLiteral("recordings")), &preparer,
                                  [this](const ContentAudioGivenUp& g) { givenUp.append(g); }}};
};

}  // namespace orvane::test
