// The upload queue's sweeps against the loopback service, on virtual time: what is sent, how
// it is encrypted, and what each answer leaves in the record.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "core/src/content/content_upload_queue.h"
#include "tests/core/content/queue/content_upload_queue_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/proxied_upload_routes.h"
#include "tests/support/wait_until.h"

namespace orvane {
namespace {

using test::ContentUploadQueueTest;
using test::errorJson;
using test::kAudio;
using test::kItems;
using test::kTexts;
using test::kUploads;
using test::LoopbackService;
using test::RecordedRequest;
using test::runTask;

TEST_F(ContentUploadQueueTest, UploadsItemAudioAndTextsEncrypted) {
  const QString audio = writeFile(QStringLiteral("recordings/a.wav"), kAudio);
  // The spaces around " hello " are deliberate: sentTexts() below expects "hello", so the raw
  // transcript is trimmed before it is encrypted.
  add(QStringLiteral("R-1"), QStringLiteral(" hello "), QStringLiteral("Hello."), audio);

  EXPECT_EQ(sweep(), summaryOf(1, 0, 0, 0, 0));

  const ContentUploadProgress& progress = records.at(QStringLiteral("R-1")).upload;
  EXPECT_EQ(progress.state, ContentUploadState::uploaded);
  EXPECT_EQ(progress.serverItemID, QStringLiteral("ci-1"));
  EXPECT_EQ(progress.serverAudioFileID, QStringLiteral("f-9"));
  EXPECT_EQ(sentTexts(), (QStringList{"asr_raw:hello", "polished:Hello."}));
  EXPECT_EQ(preparer.cleanUps, 1);

  // The item twice (the second time with its audio), the audio in three steps, then the texts.
  QStringList order;
  for (const RecordedRequest& r : service.requests())
    order << r.path;
  EXPECT_EQ(order, (QStringList{kItems, kUploads, "/api/client/v1/uploads/s-1/content",
                                "/api/client/v1/uploads/s-1/finalize", kItems, kTexts, kTexts}));
  const auto second = QJsonDocument::fromJson(requestsTo(kItems)[1].body).object();
  EXPECT_EQ(second[QStringLiteral("audio_file_id")].toString(), QStringLiteral("f-9"));
  EXPECT_EQ(second[QStringLiteral("client_item_id")].toString(), QStringLiteral("R-1"));
  // The upload names the record in lower case, r-1, while the item request keeps R-1 as it was
  // added. The two ids are compared separately for that reason.
  const auto upload = QJsonDocument::fromJson(requestsTo(kUploads)[0].body).object();
  EXPECT_EQ(upload[QStringLiteral("client_object_id")].toString(), QStringLiteral("r-1"));

  // The uploaded audio object decrypts to the recording under the "audio" parameters.
  const QByteArray body = requestsTo(QStringLiteral("/api/client/v1/uploads/s-1/content"))[0].body;
  // Cuts the encrypted object out of the multipart body: it starts after the first blank line,
  // whose four bytes are skipped, and ends at the last boundary. Searching backwards for the end
  // matters, because ciphertext may by chance contain the bytes of a boundary start.
  const qsizetype start = body.indexOf("\r\n\r\n") + 4;
  const qsizetype end = body.lastIndexOf("\r\n--");
  EXPECT_EQ(test::decryptContentObject(
                body.mid(start, end - start), QByteArray(32, '\x2a'),
                ContentStreamParams{QStringLiteral("ci-1"), QStringLiteral("audio"), 7}),
            kAudio);

  // Nothing pending: the next sweep sends nothing.
  const auto sent = service.requests().size();
  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 0, 0));
  EXPECT_EQ(service.requests().size(), sent);
}

TEST_F(ContentUploadQueueTest, TooManyRequestsBacksOffOneTwoFourSeconds) {
  add(QStringLiteral("R-1"), QStringLiteral("hello"));
  answerTextsWith(429, errorJson("rate_limited"));

  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
  // Each wait is probed one millisecond early and then exactly on time. The tries fall at 0, 1000,
  // 3000 and 7000 ms, which gives the four attempts checked at the end. A sweep that comes too
  // early still counts the record as retryable and remaining, but sends no text.
  for (const int wait : {1000, 2000, 4000}) {
    const auto before = requestsTo(kTexts).size();
    advance(wait - 1);
    EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
    EXPECT_EQ(requestsTo(kTexts).size(), before) << "retried before " << wait << " ms";
    advance(1);
    sweep();
    EXPECT_EQ(requestsTo(kTexts).size(), before + 1) << "not retried after " << wait << " ms";
  }
  const ContentUploadProgress& progress = records.at(QStringLiteral("R-1")).upload;
  EXPECT_EQ(progress.state, ContentUploadState::pending);
  EXPECT_EQ(progress.attempts, 4);
  EXPECT_EQ(requestsTo(kItems).size(), 1);  // the item id is kept between tries
}

TEST_F(ContentUploadQueueTest, AnswersDecideTheRecordsState) {
  struct Case {
    int status;
    const char* code;
    ContentUploadState state;
    qint64 attempts;
    QString lastError;
  };
  // The same code, content_collection_disabled, ends differently by status: 404 fails the record
  // and uses up an attempt, 403 skips it with attempts left at 0. A 503 keeps it pending. An empty
  // lastError means that the case does not check that field.
  const Case cases[] = {
      {400, "invalid_request", ContentUploadState::failed, 1, {}},
      {404, "content_collection_disabled", ContentUploadState::failed, 1, {}},
      {403, "content_collection_disabled", ContentUploadState::skipped, 0,
       QStringLiteral("errorCollectionDisabled")},
      {503, "unavailable", ContentUploadState::pending, 1, {}},
  };
  for (const Case& c : cases) {
    records.list.clear();
    add(QStringLiteral("R-1"), QStringLiteral("hello"));
    answerTextsWith(c.status, errorJson(c.code));
    sweep();
    const ContentUploadProgress& progress = records.at(QStringLiteral("R-1")).upload;
    EXPECT_EQ(progress.state, c.state) << c.status << " " << c.code;
    EXPECT_EQ(progress.attempts, c.attempts) << c.status;
    if (!c.lastError.isEmpty()) {
      EXPECT_EQ(progress.lastError, c.lastError);
    }
    // The next case reuses the id R-1, so ten minutes pass first and no wait from this case can
    // hold it back.
    advance(600000);
  }
}

TEST_F(ContentUploadQueueTest, RefusedCredentialDefersTheRecordsAndKeepsThemPending) {
  for (const auto& [status, code] : {std::pair{401, "unauthorized"}, {403, "forbidden"}}) {
    records.list.clear();
    add(QStringLiteral("R-1"), QStringLiteral("one"));
    add(QStringLiteral("R-2"), QStringLiteral("two"));
    answerTextsWith(status, errorJson(code));
    const auto before = requestsTo(kTexts).size();

    EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 2, 2)) << status;
    EXPECT_EQ(requestsTo(kTexts).size(), before + 2) << "each record is tried on its own";
    const ContentUploadProgress& progress = records.at(QStringLiteral("R-1")).upload;
    EXPECT_EQ(progress.state, ContentUploadState::pending);
    // Unlike a 429 or 503, a refused credential does not count as an attempt of the record,
    // although the record still has to wait.
    EXPECT_EQ(progress.attempts, 0);

    // Each refused record waits a second: nothing is contacted within it.
    const int calls = transport.prerequisiteCalls;
    advance(999);
    EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 2, 2));
    EXPECT_EQ(transport.prerequisiteCalls, calls);

    // The service is put right while the records still have one millisecond to wait, so the next
    // sweep is the first that may contact it, and both records go through.
    answerTextsWith(201);
    advance(1);
    EXPECT_EQ(sweep(), summaryOf(2, 0, 0, 0, 0)) << status;
  }
}

TEST_F(ContentUploadQueueTest, PrerequisiteFailuresDeferWithBackoff) {
  add(QStringLiteral("R-1"), QStringLiteral("hello"));
  transport.prerequisitesFail = true;
  sweep();
  // The waits double here as they do for refused texts: tries at 0 and 1000 ms, the next one due
  // at 3000. The sweep at 2999 ms must not ask for the prerequisites, so the call count stays at
  // 2.
  advance(1000);
  sweep();
  EXPECT_EQ(transport.prerequisiteCalls, 2);
  advance(1999);
  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
  EXPECT_EQ(transport.prerequisiteCalls, 2);
  transport.prerequisitesFail = false;
  advance(1);
  EXPECT_EQ(sweep(), summaryOf(1, 0, 0, 0, 0));
}

TEST_F(ContentUploadQueueTest, DisabledCollectionSendsNothing) {
  add(QStringLiteral("R-1"), QStringLiteral("one"));
  add(QStringLiteral("R-2"), QStringLiteral("two"));
  transport.enabled = false;

  // Both records count as remaining but not as retryable: with collection switched off they are
  // not tried at all, so no wait starts either.
  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 0, 2));
  EXPECT_TRUE(service.requests().isEmpty());
  EXPECT_EQ(transport.prerequisiteCalls, 0);
}

TEST_F(ContentUploadQueueTest, ThreeTranscodingFailuresSendTheTextsOnly) {
  const QString audio = writeFile(QStringLiteral("recordings/a.wav"), kAudio);
  add(QStringLiteral("R-1"), QStringLiteral("hello"), {}, audio);
  // The sweeps at 0, 1000 and 3000 ms each meet one failure. The third failure gives up the audio,
  // and the texts go out in that same sweep, so its summary shows one upload and one audio given
  // up.
  preparer.transcodeFailures = 3;

  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
  advance(1000);
  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
  EXPECT_TRUE(requestsTo(kTexts).isEmpty()) << "texts wait behind the audio";
  advance(2000);
  EXPECT_EQ(sweep(), summaryOf(1, 0, 0, 0, 0, 1));

  EXPECT_EQ(sentTexts(), QStringList{"asr_raw:hello"});
  EXPECT_TRUE(requestsTo(kUploads).isEmpty());
  EXPECT_EQ(records.at(QStringLiteral("R-1")).upload.audioTranscodeFailures, 3);
  EXPECT_EQ(givenUp, (QList<ContentAudioGivenUp>{{QStringLiteral("R-1"), 3}}));
  // This count is taken from the stored records, not from a run's summary, so it still holds after
  // the sweep that gave up has ended.
  EXPECT_EQ(ContentUploadQueue::countAudioGivenUp(records.list), 1);
}

TEST_F(ContentUploadQueueTest, AnEditDuringTheUploadMakesTheRecordPendingAgain) {
  add(QStringLiteral("R-1"), QStringLiteral("hello"));
  bool edited = false;
  // Runs when the queue updates a record and waits until asr_raw is marked as uploaded, so the
  // edit arrives after the text was accepted but before the sweep is done with the record. The
  // edited flag makes it act once, since later updates still list asr_raw.
  records.onUpdate = [&](const QString& id) {
    ContentUploadRecord& record = records.at(id);
    if (edited || !record.upload.uploadedTextKinds.contains(QStringLiteral("asr_raw")))
      return;
    edited = true;
    ContentEditRevision edit;
    edit.revision = 1;
    edit.text = QStringLiteral("hello there");
    edit.editLatencyMS = 900;
    record.edits.append(edit);
    record.upload.reenqueueForNewEdit();
  };

  EXPECT_EQ(sweep(), summaryOf(0, 0, 0, 1, 1));
  EXPECT_EQ(records.at(QStringLiteral("R-1")).upload.state, ContentUploadState::pending);

  // No time passes before this sweep: a record that is pending again because of an edit has no
  // backoff to sit out. The raw text is not sent a second time, because its kind is already among
  // the uploaded ones.
  EXPECT_EQ(sweep(), summaryOf(1, 0, 0, 0, 0));
  EXPECT_EQ(sentTexts(), (QStringList{"asr_raw:hello", "user_edited:hello there"}));
  const auto edit = QJsonDocument::fromJson(requestsTo(kTexts).last().body).object();
  EXPECT_EQ(edit[QStringLiteral("edit_latency_ms")].toInteger(), 900);
  EXPECT_EQ(edit[QStringLiteral("edit_source")].toString(), QStringLiteral("history_detail"));
  EXPECT_EQ(records.at(QStringLiteral("R-1")).upload.uploadedEditRevision, 1);
}

TEST_F(ContentUploadQueueTest, RecordingsOutsideTheRecordingsFolderAreNeverRead) {
  const QString outside = writeFile(QStringLiteral("elsewhere/secret.wav"), kAudio);
  const QString link = dir.filePath(QStringLiteral("recordings/link.wav"));
  ASSERT_TRUE(QFile::link(outside, link));
  // This path begins with the recordings folder as text and leaves it through "..", so comparing
  // prefixes of the raw string would let it in. The link does the same through the file system.
  // Both have to be resolved before the folder is compared.
  const QString dotted = dir.filePath(QStringLiteral("recordings/../elsewhere/secret.wav"));
  add(QStringLiteral("R-1"), QStringLiteral("one"), {}, outside);
  add(QStringLiteral("R-2"), QStringLiteral("two"), {}, link);
  add(QStringLiteral("R-3"), QStringLiteral("three"), {}, dotted);
  // With no text and its audio refused, R-4 has nothing left to send. It ends as skipped, while
  // the other three still upload their texts and count as uploaded.
  add(QStringLiteral("R-4"), {}, {}, outside);
  test::CapturedLog log;

  EXPECT_EQ(sweep(), summaryOf(3, 0, 1, 0, 0));

  EXPECT_TRUE(preparer.prepared.isEmpty());
  EXPECT_TRUE(requestsTo(kUploads).isEmpty());
  EXPECT_EQ(records.at(QStringLiteral("R-4")).upload.lastError,
            QStringLiteral("errorNothingToCollect"));
  // One log line for each of the four records, R-4 included, so a refused recording leaves a trace
  // even when the record itself counts as uploaded.
  EXPECT_EQ(log.lines().filter(QStringLiteral("outside the recordings folder")).size(), 4);
}

TEST_F(ContentUploadQueueTest, TheLoopSweepsEveryFifteenSecondsUntilStopped) {
  add(QStringLiteral("R-1"), QStringLiteral("one"));
  QList<ContentUploadRunSummary> summaries;
  // The first sweep starts without the clock being moved. Its requests take real time, though, so
  // the test waits for the summary to arrive instead of reading it straight away.
  queue.start([&](const ContentUploadRunSummary& s) { summaries.append(s); });
  runTask(test::waitUntil([&] { return !summaries.isEmpty(); }));
  EXPECT_TRUE(queue.isRunning());
  EXPECT_EQ(summaries.first(), summaryOf(1, 0, 0, 0, 0));

  add(QStringLiteral("R-2"), QStringLiteral("two"));
  advance(14999);
  EXPECT_EQ(summaries.size(), 1);
  advance(1);
  runTask(test::waitUntil([&] { return summaries.size() == 2; }));
  EXPECT_EQ(summaries.last(), summaryOf(1, 0, 0, 0, 0));

  // The callback holds a reference to the local summaries list while the queue belongs to the
  // fixture and outlives this body, so the loop must have stopped before the test returns. The
  // minute that follows covers four intervals and must add no summary.
  runTask(queue.stop());
  EXPECT_FALSE(queue.isRunning());
  advance(60000);
  EXPECT_EQ(summaries.size(), 2);
}

}  // namespace
}  // namespace orvane
