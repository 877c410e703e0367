/*
 * Drives the worker's request handler directly, without a child process, and compares whole
 * replies. A request is a list of id, operation and arguments. A success answers id, true and a
 * value; a failure answers id, false, message, kind and missing file. The fixture numbers the
 * requests and shares one bound library among its tests, while the worker and its session pool are
 * new for each test. Other tests cover the failure names and a worker created without a library.
 */
#include <gtest/gtest.h>

#include "speech/src/worker/sherpa_library_binding.h"
#include "speech/src/worker/worker_protocol_error.h"
#include "speech/src/worker/zeph_worker.h"
#include "speech/src/worker/zeph_worker_protocol.h"
#include "tests/speech/worker/worker_value_printer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

// The worker's request handling in this process, with the real speech library.
class ZephWorkerTest : public ::testing::Test {
 protected:
  // Binds the library once for the suite; it is set before the first fixture is built, whose
  // worker_ member takes it.
  static void SetUpTestSuite() {
    library_ = bindSherpaLibrary(test::buildDir() + QStringLiteral("/lib"));
  }

  // Puts the next id in front of the request. Ids start at 0 in each test, so the numbers expected
  // in replies are simply the count of earlier sends.
  WorkerList send(WorkerList request) {
    request.insert(request.begin(), WorkerValue(nextId_++));
    return worker_.handle(request);
  }
  static WorkerList ok(std::int64_t id, WorkerValue value) { return {id, true, std::move(value)}; }

  static inline std::shared_ptr<const SherpaOnnxLibrary> library_;
  const QString model_ = test::zephTestModelDir();
  ZephWorker worker_{library_, QString(), std::nullopt};
  std::int64_t nextId_ = 0;
};

TEST_F(ZephWorkerTest, RecognisesASentenceAndKeepsTheRecogniserWarm) {
  EXPECT_EQ(send({zeph_op::prepare, model_}), ok(0, {}));
  EXPECT_EQ(worker_.pool().created(), 1);
  EXPECT_EQ(send({zeph_op::start, model_, QString(), true}), ok(1, true));

  const QByteArray pcm = test::zephSpeechPcm();
  QString partial;
  // Feeds the audio in pieces of 3200 bytes; the last may be shorter. Each reply carries the text
  // recognised so far, and the loop keeps the latest.
  for (qsizetype pos = 0; pos < pcm.size(); pos += 3200) {
    const WorkerList reply = send({zeph_op::chunk, pcm.mid(pos, 3200)});
    ASSERT_TRUE(reply[1].toBool());
    partial = reply[2].toString();
  }
  EXPECT_TRUE(test::isZephChainPrefix(partial)) << partial.toStdString();
  const WorkerList final = send({zeph_op::finish});
  ASSERT_TRUE(final[1].toBool());
  EXPECT_TRUE(test::isZephChainPrefix(final[2].toString()));
  EXPECT_GT(final[2].toString().size(), partial.size());  // the tail was flushed

  // The id now depends on the number of chunks sent. It is read beforehand because the order in
  // which the two sides of a comparison are evaluated is not fixed, and send() changes the
  // counter.
  const std::int64_t next = nextId_;
  EXPECT_EQ(send({zeph_op::start, model_, QString(), false}), ok(next, true));
  EXPECT_EQ(send({zeph_op::chunk, pcm.left(3200)}), ok(next + 1, QString()));  // no partials
  // Still one session after two sentences: finish returned it to the pool and the second start
  // took it from there.
  EXPECT_EQ(worker_.pool().created(), 1);
}

// An operation without an open sentence is not a failure. Chunk and finish answer an empty text,
// abort a null value, and no session is created for them.
TEST_F(ZephWorkerTest, ChunkFinishAndAbortWithoutASentenceAnswerEmpty) {
  EXPECT_EQ(send({zeph_op::chunk, QByteArray(3200, 0)}), ok(0, QString()));
  EXPECT_EQ(send({zeph_op::finish}), ok(1, QString()));
  EXPECT_EQ(send({zeph_op::abort}), ok(2, {}));
  EXPECT_EQ(worker_.pool().created(), 0);
}

TEST_F(ZephWorkerTest, StartWhileActiveDiscardsTheOpenSentence) {
  send({zeph_op::start, model_, QString(), true});
  send({zeph_op::chunk, test::zephSpeechPcm()});
  send({zeph_op::start, model_, QString(), true});  // the first session goes back to the pool
  EXPECT_EQ(worker_.pool().created(), 1);
  EXPECT_EQ(send({zeph_op::finish}), ok(3, QString()));  // silence only: nothing was carried over
}

// The library throws from its hot-word parser on a piece like ":x" (an unparsable score);
// the worker catches it, answers false and decodes the sentence without hot words.
TEST_F(ZephWorkerTest, RefusedHotWordsFallBackToAPlainSentence) {
  // The reply is still a success: its value false tells that the hot words were refused, while the
  // sentence is open and takes chunks.
  EXPECT_EQ(send({zeph_op::start, model_, QStringLiteral("THIS :x"), false}), ok(0, false));
  send({zeph_op::chunk, test::zephSpeechPcm()});
  const WorkerList final = send({zeph_op::finish});
  EXPECT_TRUE(test::isZephChainPrefix(final[2].toString())) << final[2].toString().toStdString();
}

// Names are matched by exact case, so "ModelMissing" is unknown. A value that is not text also
// gives unknown instead of throwing, so a malformed failure reply still yields a failure.
TEST(ZephWorkerProtocol, FailureNamesMapToKindsAndUnknownNamesToUnknown) {
  EXPECT_EQ(speechRecognitionFailureFromName(QStringLiteral("modelMissing")),
            SpeechRecognitionFailure::modelMissing);
  EXPECT_EQ(speechRecognitionFailureFromName(QStringLiteral("ModelMissing")),
            SpeechRecognitionFailure::unknown);
  EXPECT_EQ(speechRecognitionFailureFromName(WorkerValue()), SpeechRecognitionFailure::unknown);
  EXPECT_EQ(speechRecognitionFailureName(SpeechRecognitionFailure::audioConversionFailed),
            QStringLiteral("audioConversionFailed"));
}

TEST_F(ZephWorkerTest, FailuresAreRepliedAndTheWorkerGoesOn) {
  // The full failure reply: id, false, message, kind, and a null value where no file is missing.
  EXPECT_EQ(send({QStringLiteral("bogus")}),
            (WorkerList{0, false, QStringLiteral("Bad state: unknown ASR worker op: bogus"),
                        QStringLiteral("unknown"), WorkerValue()}));
  const WorkerList missing =
      send({zeph_op::start, QStringLiteral("/nonexistent"), QString(), false});
  EXPECT_EQ(missing[3], WorkerValue(QStringLiteral("modelMissing")));
  EXPECT_EQ(missing[4], WorkerValue(QStringLiteral("encoder-480ms.onnx")));
  // Text where bytes belong is an error in the request, yet it is answered as a failure of kind
  // unknown and does not end the worker.
  const WorkerList badArgument = send({zeph_op::chunk, QStringLiteral("not bytes")});
  EXPECT_EQ(badArgument[1], WorkerValue(false));
  EXPECT_EQ(badArgument[3], WorkerValue(QStringLiteral("unknown")));
  EXPECT_EQ(send({zeph_op::prepare, model_}), ok(3, {}));
  // Without an id there is nothing a reply could refer to, so this error leaves handle() as an
  // exception.
  EXPECT_THROW(worker_.handle({QStringLiteral("no id")}), WorkerProtocolError);
}

TEST_F(ZephWorkerTest, ShutdownFreesEverySessionAndEndsTheWorker) {
  send({zeph_op::prepare, model_});
  // Takes the prepared session out of the pool, so the shutdown meets an open sentence; its
  // session must not be left idle in the pool.
  send({zeph_op::start, model_, QString(), false});
  EXPECT_EQ(send({zeph_op::shutdown}), ok(2, {}));
  EXPECT_TRUE(worker_.isShutDown());
  EXPECT_EQ(worker_.pool().idleCount(model_), 0u);
}

TEST(ZephWorkerBinding, ABindingErrorIsReportedOnPrepareAndStart) {
  // A worker can be built without a library: it keeps the binding error and the folder and uses
  // them to answer requests that need the library.
  ZephWorker worker(nullptr, QStringLiteral("no such file"), QStringLiteral("/opt/sherpa"));
  const QString expected = QStringLiteral(
      "sherpa-onnx native library could not be loaded from /opt/sherpa: no such file");
  const WorkerList prepare = worker.handle({0, zeph_op::prepare, QStringLiteral("/m")});
  EXPECT_EQ(prepare, (WorkerList{0, false, expected, QStringLiteral("recognizerCreationFailed"),
                                 WorkerValue()}));
  const WorkerList start =
      worker.handle({1, zeph_op::start, QStringLiteral("/m"), QString(), false});
  EXPECT_EQ(start[2], WorkerValue(expected));
  // Finish needs no library when no sentence is open, so it answers as usual.
  EXPECT_EQ(worker.handle({2, zeph_op::finish}), (WorkerList{2, true, QString()}));

  // With no folder given, the message leaves out the "from" part.
  ZephWorker withoutFolder(nullptr, QStringLiteral("gone"), std::nullopt);
  EXPECT_EQ(withoutFolder.handle({0, zeph_op::prepare, QStringLiteral("/m")})[2],
            WorkerValue(QStringLiteral("sherpa-onnx native library could not be loaded: gone")));
}

}  // namespace
}  // namespace orvane
