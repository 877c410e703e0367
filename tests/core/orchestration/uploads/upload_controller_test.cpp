// The upload controller over the real history controller and store in a temporary folder, the
// real service client against the loopback service, on virtual time.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/src/api/api_client.h"
#include "core/src/history/history_store.h"
#include "core/src/orchestration/default_history_controller.h"
#include "core/src/orchestration/default_upload_controller.h"
#include "tests/support/captured_log.h"
#include "tests/support/content_object_verifier.h"
#include "tests/support/content_upload_fakes.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_clock.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"
#include "tests/support/service/proxied_upload_routes.h"
#include "tests/support/stored_history.h"
#include "tests/support/wait_until.h"

namespace orvane {

// Has to be outside the unnamed namespace so that GoogleTest finds it through the summary's own
// namespace.
void PrintTo(const ContentUploadRunSummary& summary, std::ostream* os) {
  *os << summary.toString().toStdString();
}

namespace {

using test::RecordedRequest;
using test::runTask;

const QString kItems = QStringLiteral("/api/client/v1/content/items");
// Contains ci-1, the id that the scripted answer to an item creation returns. The two have to
// match for text uploads to reach the scripted route.
const QString kTexts = QStringLiteral("/api/client/v1/content/items/ci-1/texts");
const QString kUploads = QStringLiteral("/api/client/v1/uploads");

// Accepts a text by echoing the kind and revision of the request. The dek_version of 7 is the same
// number that the decryption in the fixture uses.
QByteArray textAccepted(const RecordedRequest& request) {
  const auto body = QJsonDocument::fromJson(request.body).object();
  return QStringLiteral(R"({"kind": "%1", "revision": %2, "char_count": 1, "dek_version": 7})")
      .arg(body[QStringLiteral("kind")].toString())
      .arg(body[QStringLiteral("revision")].toInteger())
      .toUtf8();
}

HistoryRecord dictation(const QString& id, const QString& raw, const QString& optimized = {}) {
  HistoryRecord record;
  record.id = id;
  record.createdAt = test::FakeClock::kDefaultStart;
  record.rawTranscript = raw;
  record.optimizedText = optimized;
  return record;
}

// Works on its own copy of the record, so calls can be nested around dictation while the upload
// state is set.
HistoryRecord withUpload(HistoryRecord record, ContentUploadState state,
                         qint64 audioTranscodeFailures = 0) {
  record.upload.state = state;
  record.upload.audioTranscodeFailures = audioTranscodeFailures;
  return record;
}

// The fourth field is fixed at 0. Remaining means pending plus uploading.
ContentUploadRunSummary counts(qint64 uploaded, qint64 failed, qint64 skipped, qint64 remaining,
                               qint64 audioGivenUp = 0) {
  return ContentUploadRunSummary{uploaded, failed, skipped, 0, remaining, audioGivenUp};
}

// Wires the whole path for a test: records go into the history, the controller's queue reads them
// and sends through the transport and client to the loopback service, and the outcome is written
// back to the history. A test inserts its records, calls build, and then checks the service's
// requests, the summary or the stored file.
class UploadControllerTest : public ::testing::Test {
 protected:
  UploadControllerTest() {
    runTask(paths.ensureDirectories());
    runTask(history.load());
    // Each created item gets the same id, so the texts of different records all arrive at one path
    // and tests tell them apart by order and content.
    service.respondJson("POST", kItems, 201, R"({"content_item_id": "ci-1", "state": "accepted"})");
    answerTexts();
  }

  ~UploadControllerTest() override {
    // A test may have disposed and dropped its controller already, which leaves this pointer null.
    if (controller)
      runTask(controller->dispose());
  }

  // Sets the answer for text uploads. A test can call it again later to put normal answers back
  // after it has held or replaced the route.
  void answerTexts(int status = 201) {
    service.route("POST", kTexts, [status](const auto& exchange) {
      if (status >= 300)
        return exchange->respondJson(status, R"({"error": {"code": "x", "message": "m"}})");
      exchange->respondJson(201, textAccepted(exchange->request()));
    });
  }

  // Creates the controller from the current fixture state. Without a transport both the transport
  // and the audio preparer are null, and then start does not run a queue.
  void build(bool withTransport = true) {
    UploadHooks hooks;
    // Reads the member at each call, so a test can sign the user out or in again after the
    // controller exists.
    hooks.isSignedIn = [this] { return signedIn; };
    UploadQueueParts parts;
    parts.transport = withTransport ? &transport : nullptr;
    parts.audioPreparer = withTransport ? &preparer : nullptr;
    parts.appVersion = QStringLiteral("3.1.0");
    parts.recordingsDir = paths.recordingsDir();
    controller = std::make_unique<DefaultUploadController>(history, clock, scheduler,
                                                           std::move(parts), std::move(hooks));
    QObject::connect(controller.get(), &UploadController::changed, [this] { ++published; });
  }

  void insert(const HistoryRecord& record) { runTask(history.insert(record)); }

  // Reads the stored file and not the history in memory, so changes must be flushed before the
  // call. An unknown id gives an empty result.
  std::optional<HistoryRecord> onDisk(const QString& id) const {
    for (const HistoryRecord& record :
         test::storedHistory(paths.appDataDir() + QStringLiteral("/history.json")))
      if (record.id == id)
        return record;
    return std::nullopt;
  }

  // Keeps the order in which the requests arrived, which lets tests address a text by its index.
  // Refused requests are in the list too.
  QList<QJsonObject> textBodies() const {
    QList<QJsonObject> out;
    for (const RecordedRequest& r : service.requests())
      if (r.path == kTexts)
        out << QJsonDocument::fromJson(r.body).object();
    return out;
  }

  // "kind:plaintext" of a text request, decrypted as the service would.
  QString sent(const QJsonObject& body) const {
    const QString kind = body[QStringLiteral("kind")].toString();
    // The key comes from the transport's scripted prerequisites, and the item id, kind, version 7
    // and block size have to agree with what the upload used to encrypt.
    const QByteArray plain = test::decryptContentObject(
        QByteArray::fromBase64(body[QStringLiteral("ciphertext")].toString().toLatin1()),
        transport.prerequisitesValue.contentKey.key,
        ContentStreamParams{QStringLiteral("ci-1"), kind, 7, kContentCryptoBlockSize});
    return kind + u':' + QString::fromUtf8(plain);
  }

  qsizetype requestsTo(const QString& path) const {
    return std::count_if(service.requests().begin(), service.requests().end(),
                         [&](const RecordedRequest& r) { return r.path == path; });
  }

  // The queue works asynchronously, so this keeps the event loop going until the summary equals
  // the expected one in every field.
  void waitForSummary(const ContentUploadRunSummary& expected) {
    runTask(test::waitUntil([&] { return controller->summary().get() == expected; }));
  }

  // The declaration order matters: the store needs paths and clock, the history needs the store,
  // the client is built on the service's address through the api, and the transport on the client.
  // The controller comes after everything it refers to, so it is destroyed before them.
  test::FakeAppPaths paths;
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  std::unique_ptr<HistoryStore> store = HistoryStore::fromPaths(paths, clock);
  DefaultHistoryController history{*store, clock};
  test::LoopbackService service;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  ContentCollectionClient client{api};
  test::ScriptedUploadTransport transport{client};
  test::CopyingAudioPreparer preparer{paths.collectionTempDir()};
  bool signedIn = true;
  std::unique_ptr<DefaultUploadController> controller;
  int published = 0;
};

TEST_F(UploadControllerTest, SummaryCountsTheHistorysUploadStatesAndPublishesOnlyChanges) {
  insert(withUpload(dictation(QStringLiteral("a"), QStringLiteral("a")),
                    ContentUploadState::pending, 3));
  insert(withUpload(dictation(QStringLiteral("b"), QStringLiteral("b")),
                    ContentUploadState::uploading));
  insert(withUpload(dictation(QStringLiteral("c"), QStringLiteral("c")),
                    ContentUploadState::uploaded, 2));
  insert(
      withUpload(dictation(QStringLiteral("d"), QStringLiteral("d")), ContentUploadState::failed));
  insert(
      withUpload(dictation(QStringLiteral("e"), QStringLiteral("e")), ContentUploadState::skipped));
  build();

  controller->recount();
  // The second count finds the same numbers, so it must not announce a change: published stays at
  // 1. The numbers are c, d and e for one each, a and b remaining, and just a given up, with 3
  // audio failures against c's 2.
  controller->recount();
  EXPECT_EQ(controller->summary().get(), counts(1, 1, 1, 2, 1));
  EXPECT_EQ(published, 1);
}

TEST_F(UploadControllerTest, StartNeedsASignedInUserAndUploadsOnlyWithATransport) {
  struct Case {
    const char* name;
    bool signedIn;
    bool transport;
    bool running;
    int published;
  };
  // Signed out, start returns without even counting, so nothing is announced. Without a transport
  // it still counts the one record, which changes the summary once, but no queue runs.
  const Case cases[] = {
      {"signed out", false, true, false, 0},
      {"no transport", true, false, false, 1},
  };
  insert(dictation(QStringLiteral("a"), QStringLiteral("hello")));
  for (const Case& c : cases) {
    signedIn = c.signedIn;
    published = 0;
    build(c.transport);
    controller->start();
    EXPECT_EQ(controller->isRunning(), c.running) << c.name;
    EXPECT_EQ(published, c.published) << c.name;
    runTask(controller->sweepNow());  // no queue: only counts
    runTask(controller->dispose());
    // Dropped before the next round, because that round changes signedIn, which the old
    // controller's hook reads as well.
    controller.reset();
  }
  EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(UploadControllerTest, TheLoopUploadsPendingRecordsAndWritesTheirProgressToTheHistory) {
  // The recording has to exist on disk before the record that names it is queued. It lies in the
  // recordings folder that build passes to the controller.
  QFile recording(paths.recordingsDir() + QStringLiteral("/a.wav"));
  ASSERT_TRUE(recording.open(QIODevice::WriteOnly));
  recording.write("pretend recording");
  recording.close();
  HistoryRecord record =
      dictation(QStringLiteral("R-1"), QStringLiteral(" hello "), QStringLiteral("Hello."));
  record.audioFilePath = recording.fileName();
  insert(record);
  test::answerProxiedUpload(service);
  build();

  controller->start();
  EXPECT_TRUE(controller->isRunning());
  // Just one record exists, so an uploaded count of 1 with nothing remaining means its texts and
  // its audio are done.
  waitForSummary(counts(1, 0, 0, 0));

  // Writes the history out first, since the check below reads the file.
  runTask(history.flush());
  const std::optional<HistoryRecord> stored = onDisk(QStringLiteral("R-1"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->upload.state, ContentUploadState::uploaded);
  EXPECT_EQ(stored->upload.serverItemID, QStringLiteral("ci-1"));
  EXPECT_EQ(stored->upload.serverAudioFileID, QStringLiteral("f-9"));
  const QList<QJsonObject> texts = textBodies();
  ASSERT_EQ(texts.size(), 2);
  // The raw transcript goes first and without its surrounding spaces: " hello " arrives as
  // "hello". The optimized text follows as its own request.
  EXPECT_EQ(sent(texts[0]), QStringLiteral("asr_raw:hello"));
  EXPECT_EQ(sent(texts[1]), QStringLiteral("polished:Hello."));
  EXPECT_EQ(preparer.prepared, QStringList{recording.fileName()});
}

TEST_F(UploadControllerTest, ARecordKeepsItsCharacterCountAcrossTriesAndEditsGoOnDemand) {
  // No watermark: a record without a content item counts grapheme clusters, and keeps doing so
  // once the item exists (a fresh view would count code points).
  const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD");
  insert(dictation(QStringLiteral("R-2"), QStringLiteral("older")));
  insert(dictation(QStringLiteral("R-1"), thumbsUp));
  // The first text (R-1's) is refused for now; R-2 goes through and ends the loop's sweep.
  auto calls = std::make_shared<int>(0);
  // The counter is shared, so it lives as long as the handler does and counts across calls: the
  // first text gets a 503 and each later one is accepted.
  service.route("POST", kTexts, [calls](const auto& exchange) {
    if ((*calls)++ == 0)
      return exchange->respondJson(503, R"({"error": {"code": "x", "message": "m"}})");
    exchange->respondJson(201, textAccepted(exchange->request()));
  });
  build();
  controller->start();
  waitForSummary(counts(1, 0, 0, 1));
  // The item was created before its text was refused, so the id is kept and the retry continues
  // with an existing item. That is the situation in which the way of counting could change.
  EXPECT_EQ(history.record(QStringLiteral("R-1"))->upload.serverItemID, QStringLiteral("ci-1"));
  EXPECT_EQ(history.record(QStringLiteral("R-1"))->upload.attempts, 1);

  // Virtual time moves one second past the refused try before the sweep on demand takes the record
  // up again.
  clock.advance(std::chrono::seconds(1));
  runTask(controller->sweepNow());
  EXPECT_EQ(controller->summary().get(), counts(2, 0, 0, 0));
  QList<QJsonObject> texts = textBodies();
  // The three are R-1 refused, R-2 accepted and R-1 again, so the retry is at index 2.
  ASSERT_EQ(texts.size(), 3);
  EXPECT_EQ(sent(texts[2]), QStringLiteral("asr_raw:") + thumbsUp);
  EXPECT_EQ(texts[2][QStringLiteral("char_count")].toInteger(), 1);

  // An edit makes the uploaded record pending again, and the latency given here travels with the
  // edited text as edit_latency_ms.
  ASSERT_TRUE(runTask(history.recordUserEdit(std::chrono::milliseconds(900), QStringLiteral("R-1"),
                                             QStringLiteral("ok then"))));
  runTask(controller->sweepNow());
  EXPECT_EQ(controller->summary().get(), counts(2, 0, 0, 0));
  texts = textBodies();
  // One more request, not two: the raw text that was already accepted is not sent a second time.
  ASSERT_EQ(texts.size(), 4);
  EXPECT_EQ(sent(texts[3]), QStringLiteral("user_edited:ok then"));
  EXPECT_EQ(texts[3][QStringLiteral("edit_latency_ms")].toInteger(), 900);
  EXPECT_EQ(history.record(QStringLiteral("R-1"))->upload.uploadedEditRevision, 1);
}

// Signing out stops the queue: uploads running then (the loop's and one on demand) end at the
// next step and leave their records pending as they were; nothing more goes out until a new
// queue is started.
TEST_F(UploadControllerTest, StopEndsEveryRunningUploadAndLaterSweepsOnlyCount) {
  // Inserted in reverse so that R-1 is the newest. Each record has two texts, so an upload that is
  // cut short after the first one can be told from a finished one.
  for (const char* id : {"R-3", "R-2", "R-1"})
    insert(dictation(QString::fromLatin1(id), QStringLiteral("raw"), QStringLiteral("Polished.")));
  // Text requests now stay open until the test answers them, which lets it stop the queue while
  // uploads are in the middle of a step.
  service.hold("POST", kTexts);
  build();

  controller->start();
  const auto loopsText = runTask(service.takeHeld());
  // Started while the loop waits on its first text. It takes a different record, so two uploads
  // are in flight when stop is called.
  auto onDemand = controller->sweepNow();
  const auto onDemandText = runTask(service.takeHeld());
  signedIn = false;
  // The task is kept and awaited later, because the two held requests are still open. The queue
  // must count as not running at once, before they are answered.
  auto stopping = controller->stop();
  EXPECT_FALSE(controller->isRunning());

  // Both answers are successes that arrive after the stop. The uploads must still end there,
  // without sending their second texts.
  loopsText->respondJson(201, textAccepted(loopsText->request()));
  onDemandText->respondJson(201, textAccepted(onDemandText->request()));
  runTask(std::move(stopping));
  runTask(std::move(onDemand));

  EXPECT_EQ(requestsTo(kTexts), 2);
  EXPECT_EQ(requestsTo(kItems), 2);  // the third record was not touched
  // Held in a local so that the list stays alive while the loop walks over it.
  const SharedList<HistoryRecord> records = history.records();
  for (const HistoryRecord& record : records.get()) {
    EXPECT_EQ(record.upload.state, ContentUploadState::pending) << record.id.toStdString();
    // An upload ended by stop is not a failed try, so it must not use up an attempt.
    EXPECT_EQ(record.upload.attempts, 0) << record.id.toStdString();
  }
  EXPECT_EQ(controller->summary().get(), counts(0, 0, 0, 3));

  runTask(controller->sweepNow());
  // Gives any timer left over from the stopped queue a chance to fire; the request count below
  // must stay at 2.
  clock.advance(std::chrono::minutes(1));
  controller->start();  // still signed out
  EXPECT_FALSE(controller->isRunning());
  EXPECT_EQ(requestsTo(kTexts), 2);

  signedIn = true;
  // Replaces the held route, so the new queue gets its texts answered and all three records go
  // through.
  answerTexts();
  controller->start();
  EXPECT_TRUE(controller->isRunning());
  waitForSummary(counts(3, 0, 0, 0));
}

// Shutdown gives up on a queue after its bound; dispose gives up too instead of waiting for it
// without end, and the abandoned queue announces nothing any more.
TEST_F(UploadControllerTest, DisposeGivesUpOnAQueueThatDoesNotStop) {
  insert(dictation(QStringLiteral("R-1"), QStringLiteral("raw"), QStringLiteral("Polished.")));
  // Blocks the queue inside its request for the prerequisites, so it cannot react to being
  // stopped.
  transport.prerequisitesOutcome.hold();
  build();
  controller->start();
  // Dispose has to meet a queue that is really stuck, so wait until the held call has been made.
  runTask(test::waitUntil([&] { return transport.prerequisiteCalls == 1; }));
  // Taken before dispose; nothing may be announced from here on, neither by dispose nor by the
  // late queue.
  const int before = published;

  test::CapturedLog log;
  auto disposing = controller->dispose();
  // One millisecond before the limit, at 1999 of 2000 ms, dispose must still be waiting; the next
  // step reaches the limit exactly.
  scheduler.advance(DefaultUploadController::kDisposeStopLimit - Millis(1));
  EXPECT_FALSE(disposing.isReady());
  scheduler.advance(Millis(1));
  // Checked before the task is run to its end, so a dispose that does not give up fails here.
  ASSERT_TRUE(disposing.isReady());
  runTask(std::move(disposing));
  EXPECT_EQ(log.lines().filter(QStringLiteral("did not stop within 2000ms")).size(), 1);

  // Lets the abandoned queue continue after all, and draining the events gives it the opportunity
  // to announce something, which it must not use.
  transport.prerequisitesOutcome.release();
  testing::drainEvents();
  EXPECT_EQ(published, before);
}

}  // namespace
}  // namespace orvane
