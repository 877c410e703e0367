/*
 * Runs the recogniser against fake workers, so that framing, queueing, cancellation, worker
 * replacement and disposal can be checked without a process or a speech library. The fixture fills
 * a temporary model folder and gives the recogniser a factory that stores each new fake in
 * workers_. A test starts a run, lets events through, and then compares the text and the list of
 * calls the fake wrote down. The recogniser calls back into the fixture through captured pointers,
 * so each test keeps it as a local that ends before the fixture does. The last tests cover the
 * latency figures and the hot word check.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/clock.h"
#include "core/src/util/wav_format.h"
#include "speech/src/local_streaming_run.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "speech/src/pcm_relay.h"
#include "speech/src/state_error.h"
#include "speech/src/zeph_model_files.h"
#include "tests/speech/recognition/fake_zeph_worker.h"
#include "tests/support/captured_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::FakeZephWorker;
using test::runTask;

// The recogniser's own logic, over a fake worker.
class RecognizerLogicTest : public ::testing::Test {
 protected:
  RecognizerLogicTest() { writeModel(); }

  // One byte per file is enough, because the fake never loads them. The files must not be empty,
  // since an empty bpe.vocab makes the search for the model fail. Calling this again puts back a
  // file that a test deleted.
  void writeModel() const {
    for (const QString& name : zephModelFileNames()) {
      QFile file(QDir(model_.path()).filePath(name));
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
  }

  // Both lambdas capture this, so the recogniser must not outlive the fixture. The locator gets
  // the folder from the environment variable alone: the other two sources are empty.
  std::unique_ptr<NativeZephSpeechRecognizer> recognizer() {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), model_.path());
    NativeZephSpeechRecognizer::Dependencies dependencies{
        ZephModelLocator(environment, QString(), {}),
        [this]() -> QCoro::Task<std::shared_ptr<ZephEngineWorker>> {
          // Counted before the failure check, so a start that throws counts as well.
          ++started_;
          if (startFailure_)
            std::rethrow_exception(startFailure_);
          auto worker = std::make_shared<FakeZephWorker>();
          if (startWorkersHeld_)
            worker->prepareOutcome.hold();
          // The fixture shares ownership, so a test can still read the calls of a worker that the
          // recogniser has given up.
          workers_.push_back(worker);
          co_return worker;
        },
        &clock_,
        [this](const SpeechRecognitionLatency& latency) { latencies_.push_back(latency); }};
    return std::make_unique<NativeZephSpeechRecognizer>(std::move(dependencies));
  }

  // The list is taken by value because the generator body runs only when it is read. A reference
  // to the caller's temporary list would dangle by then.
  static QCoro::AsyncGenerator<QByteArray> streamOf(QList<QByteArray> chunks) {
    for (QByteArray& chunk : chunks)
      co_yield chunk;
  }

  // Expects the task to fail and returns the failure. A task that succeeds marks the test as
  // failed and yields a placeholder, so the caller's checks still have a value to look at.
  // Exceptions of other types pass through to the test framework.
  template <typename T>
  static SpeechRecognitionException failureOf(QCoro::Task<T> task) {
    try {
      runTask(std::move(task));
    } catch (const SpeechRecognitionException& error) {
      return error;
    }
    ADD_FAILURE() << "no failure";
    return SpeechRecognitionException(SpeechRecognitionFailure::unknown, QString());
  }

  QTemporaryDir model_;
  SystemClock clock_;
  int started_ = 0;
  bool startWorkersHeld_ = false;  // new workers never finish preparing
  // While set, the worker factory throws this instead of making a worker.
  std::exception_ptr startFailure_;
  // In order of creation: index 1 is the replacement for index 0.
  std::vector<std::shared_ptr<FakeZephWorker>> workers_;
  std::vector<SpeechRecognitionLatency> latencies_;
};

// 5000 + 0 + 1400 bytes make 6400, which is exactly two frames. The first frame ends inside the
// first chunk, the second spans the chunk boundary, and the empty chunk adds nothing.
TEST_F(RecognizerLogicTest, AudioGoesToTheWorkerInFramesOf3200Bytes) {
  auto asr = recognizer();
  QStringList partials;
  const auto result = runTask(
      asr->transcribeStream(streamOf({QByteArray(5000, 1), QByteArray(), QByteArray(1400, 2)}), {},
                            {}, [&](const QString& text) { partials << text; }));
  EXPECT_EQ(result.text, QStringLiteral("final 2"));
  EXPECT_EQ(partials, (QStringList{QStringLiteral("partial 1"), QStringLiteral("partial 2")}));
  // The gap between the two spaces after "start" is where the hot word text would stand. The last
  // word tells whether the run was given a partial callback.
  EXPECT_EQ(workers_[0]->calls,
            (QStringList{QStringLiteral("prepare ") + model_.path(),
                         QStringLiteral("start  partials"), QStringLiteral("chunk 3200"),
                         QStringLiteral("chunk 3200"), QStringLiteral("finish")}));

  // 4000 bytes leave a rest of 800, which is sent as a short frame before the finish. The first
  // run made five calls, so mid(5) begins with this one, and no second "prepare" appears in it.
  runTask(asr->transcribeStream(streamOf({QByteArray(4000, 0)}), {}, {}, {}));
  EXPECT_EQ(workers_[0]->calls.mid(5),
            (QStringList{QStringLiteral("start  quiet"), QStringLiteral("chunk 3200"),
                         QStringLiteral("chunk 800"), QStringLiteral("finish")}));
  EXPECT_EQ(started_, 1);  // prepared once, kept warm
  EXPECT_EQ(latencies_.size(), 2u);
}

TEST_F(RecognizerLogicTest, AStreamWithoutAudioStillStartsAndFinishesASentence) {
  auto asr = recognizer();
  // The number in the text is the count of chunks this worker has received, here none.
  EXPECT_EQ(runTask(asr->transcribeStream(streamOf({}), {}, {}, {})).text,
            QStringLiteral("final 0"));
  EXPECT_EQ(workers_[0]->calls.mid(1),
            (QStringList{QStringLiteral("start  quiet"), QStringLiteral("finish")}));
}

TEST_F(RecognizerLogicTest, HotWordsAreEncodedAndLogged) {
  auto asr = recognizer();
  test::CapturedLog log(LogLevel::info);
  runTask(asr->transcribeStream(streamOf({}), {},
                                {QStringLiteral("TCP/IP"), QString::fromUtf8("你好")}, {}));
  // Index 1 is the call after "prepare". The slash turns into a space, each ideograph stands
  // alone, and a line break parts the two terms.
  EXPECT_EQ(workers_[0]->calls[1], QString::fromUtf8("start TCP IP\n你 好 quiet"));
  // The fake now refuses hot words. The run must still succeed, since a failure would be thrown
  // out of runTask, and the last log line checked below records the fallback.
  workers_[0]->acceptHotwords = false;
  runTask(asr->transcribeStream(streamOf({}), {}, {QStringLiteral("AI")}, {}));
  const QStringList lines = log.lines();
  EXPECT_TRUE(lines.contains(
      QString::fromUtf8("[INFO] orvane.asr: Lumeth NativeZEPH: 本句注入 2 条热词：TCP/IP / 你好")));
  EXPECT_TRUE(lines.contains(
      QString::fromUtf8("[INFO] orvane.asr: Lumeth NativeZEPH: 带热词建流成功（2 行）")));
  EXPECT_TRUE(lines.contains(QString::fromUtf8(
      "[INFO] orvane.asr: Lumeth NativeZEPH: 带热词建流失败，本句退回无热词解码")));
}

// 6400 bytes are two frames and so two partial texts. Each throws, giving two log records, and the
// final text still counts both chunks.
TEST_F(RecognizerLogicTest, AThrowingPartialCallbackIsLoggedAndDecodingGoesOn) {
  auto asr = recognizer();
  test::CapturedLog log;
  const auto result =
      runTask(asr->transcribeStream(streamOf({QByteArray(6400, 0)}), {}, {}, [](const QString&) {
        throw std::runtime_error("preview broke");
      }));
  EXPECT_EQ(result.text, QStringLiteral("final 2"));
  ASSERT_EQ(log.records.size(), 2u);
  EXPECT_EQ(log.records[0].message,
            QString::fromUtf8("Lumeth NativeZEPH: 实时预览回调抛错，本句继续解码"));
  EXPECT_EQ(log.records[0].error, QStringLiteral("preview broke"));
}

TEST_F(RecognizerLogicTest, CancellingWhileWaitingForAudioEndsTheRunAndAbortsTheSentence) {
  auto asr = recognizer();
  PcmRelay source;
  CancellationToken token;
  auto run = asr->transcribeStream(source.stream(), token, {}, {});
  // One full frame is sent and the source stays open, so after the events are handled the run is
  // waiting for more audio when the cancel arrives.
  source.add(QByteArray(3200, 0));
  QCoreApplication::processEvents();
  token.cancel();
  const auto failure = failureOf(std::move(run));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::cancelled);
  EXPECT_EQ(failure.message(), QStringLiteral("local ASR run cancelled"));
  // The worker answered every call, so it gets an abort for the sentence and no shutdown.
  EXPECT_EQ(workers_[0]->calls.last(), QStringLiteral("abort"));
  source.close();  // the source's reader, still waiting on it, lets go
}

// A worker that is alive but stops answering must not hold up every later run: the cancel
// of the run it hangs gives it up, and the next run prepares a new one.
TEST_F(RecognizerLogicTest, AWorkerThatStopsAnsweringMidRunIsReplacedAfterTheCancel) {
  auto asr = recognizer();
  // Prepared first, so that the worker exists and its chunk reply can be held back before any
  // audio arrives.
  runTask(asr->prepare());
  workers_[0]->chunkOutcome.hold();
  PcmRelay source;
  CancellationToken token;
  auto hanging = asr->transcribeStream(source.stream(), token, {}, {});
  source.add(QByteArray(3200, 0));
  testing::drainEvents();
  // Proves that the run is stuck in the worker's reply and not in the wait for audio, which is the
  // case of the test before.
  ASSERT_EQ(workers_[0]->calls.last(), QStringLiteral("chunk 3200"));
  EXPECT_FALSE(hanging.isReady());

  test::CapturedLog log;
  token.cancel();
  testing::drainEvents();
  // Asserted before the task is unwrapped, so a run that still hangs stops the test here instead
  // of inside runTask.
  ASSERT_TRUE(hanging.isReady()) << "the cancel reaches a run waiting for the worker";
  EXPECT_EQ(failureOf(std::move(hanging)).kind(), SpeechRecognitionFailure::cancelled);
  EXPECT_EQ(workers_[0]->calls.last(), QStringLiteral("shutdown"));
  EXPECT_EQ(log.lines().filter(QStringLiteral("shut down and replaced")).size(), 1);

  auto next = asr->transcribeStream(streamOf({QByteArray(3200, 0)}), {}, {}, {});
  testing::drainEvents();
  ASSERT_TRUE(next.isReady());
  // The count starts again at 1 because a new worker decodes this run.
  EXPECT_EQ(runTask(std::move(next)).text, QStringLiteral("final 1"));
  EXPECT_EQ(started_, 2);
  EXPECT_EQ(workers_[1]->calls.first(), QStringLiteral("prepare ") + model_.path());
  source.close();
}

// The same replacement, but with the hang in the worker's preparation, before any sentence has
// started.
TEST_F(RecognizerLogicTest, AWorkerThatNeverFinishesPreparingIsReplacedAfterTheCancel) {
  auto asr = recognizer();
  // Must be set before the run begins, because the factory reads it when it creates the worker.
  startWorkersHeld_ = true;
  CancellationToken token;
  auto hanging = asr->transcribeStream(streamOf({QByteArray(3200, 0)}), token, {}, {});
  testing::drainEvents();
  EXPECT_FALSE(hanging.isReady());
  token.cancel();
  testing::drainEvents();
  ASSERT_TRUE(hanging.isReady());
  EXPECT_EQ(failureOf(std::move(hanging)).kind(), SpeechRecognitionFailure::cancelled);
  EXPECT_EQ(workers_[0]->calls.last(), QStringLiteral("shutdown"));

  // Affects only workers made from now on, so the replacement can finish preparing while the first
  // one stays stuck.
  startWorkersHeld_ = false;
  auto next = asr->transcribeStream(streamOf({QByteArray(3200, 0)}), {}, {}, {});
  testing::drainEvents();
  ASSERT_TRUE(next.isReady());
  EXPECT_EQ(runTask(std::move(next)).text, QStringLiteral("final 1"));
  EXPECT_EQ(started_, 2);
}

// An on-device run that its owner drops without finishing or cancelling it ends, so that the
// runs queued behind it go on.
TEST_F(RecognizerLogicTest, ADroppedLocalRunDoesNotHoldUpTheNext) {
  auto asr = recognizer();
  test::FakeAudioCaptureSession mic(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker,
                                    QStringLiteral("/tmp/dropped.wav"), true);
  LocalStreamingRequest request;
  // The request carries the subscription, so it is taken before the microphone sends its first
  // audio.
  request.capturePcm = subscribeToCapturePcm(&mic);
  request.provider = QStringLiteral("localZEPHNative");
  request.recognizer = asr.get();
  std::shared_ptr<LocalStreamingRun> dropped = LocalStreamingRun::start(request);
  ASSERT_TRUE(dropped);
  mic.emitPcm(QByteArray(3200, 0));
  testing::drainEvents();
  // Queued while the dropped run still holds the recogniser. It can become ready only if the reset
  // below ends that run.
  auto next = asr->transcribeStream(streamOf({QByteArray(3200, 0)}), {}, {}, {});
  dropped.reset();
  testing::drainEvents();
  ASSERT_TRUE(next.isReady());
  // The same worker serves both runs: one chunk from the dropped run and one from this run make 2.
  EXPECT_EQ(runTask(std::move(next)).text, QStringLiteral("final 2"));
  EXPECT_TRUE(workers_[0]->calls.contains(QStringLiteral("abort")));
}

TEST_F(RecognizerLogicTest, ASourceFailureEndsTheRunUnchanged) {
  auto asr = recognizer();
  PcmRelay source;
  // 100 bytes are less than a frame, so the error arrives while audio is still waiting to be sent.
  // The rest is not finished as a sentence: the worker's last call is an abort, and the source's
  // own message reaches the caller.
  source.add(QByteArray(100, 0));
  source.addError(std::make_exception_ptr(
      SpeechRecognitionException(SpeechRecognitionFailure::unknown, QStringLiteral("mic gone"))));
  const auto failure = failureOf(asr->transcribeStream(source.stream(), {}, {}, {}));
  EXPECT_EQ(failure.message(), QStringLiteral("mic gone"));
  EXPECT_EQ(workers_[0]->calls.last(), QStringLiteral("abort"));
}

TEST_F(RecognizerLogicTest, RunsOneAtATimeAndBuffersTheAudioOfTheNext) {
  auto asr = recognizer();
  PcmRelay first;
  // This source has no audio yet and stays open, so the first run keeps the worker while the
  // second has all its audio at hand.
  auto firstRun = asr->transcribeStream(first.stream(), {}, {}, {});
  auto secondRun =
      asr->transcribeStream(streamOf({QByteArray(3200, 0), QByteArray(3200, 0)}), {}, {}, {});
  QCoreApplication::processEvents();
  // A single start shows that the second run has not reached the worker. Interleaved chunks would
  // mix two sentences.
  EXPECT_EQ(workers_[0]->calls.count(QStringLiteral("start  quiet")), 1);
  first.add(QByteArray(3200, 0));
  first.close();
  EXPECT_EQ(runTask(std::move(firstRun)).text, QStringLiteral("final 1"));
  // One chunk of the first run plus two of this one, counted by the shared worker.
  EXPECT_EQ(runTask(std::move(secondRun)).text, QStringLiteral("final 3"));
  EXPECT_EQ(workers_[0]->calls.mid(1),
            (QStringList{QStringLiteral("start  quiet"), QStringLiteral("chunk 3200"),
                         QStringLiteral("finish"), QStringLiteral("start  quiet"),
                         QStringLiteral("chunk 3200"), QStringLiteral("chunk 3200"),
                         QStringLiteral("finish")}));
}

TEST_F(RecognizerLogicTest, AFailedPreparationIsRetriedAndADeadWorkerReplaced) {
  auto asr = recognizer();
  // A missing file fails the preparation before the factory is called, which is why started_ is
  // still only 1 after the retry below.
  QFile::remove(QDir(model_.path()).filePath(QStringLiteral("joiner-480ms.onnx")));
  EXPECT_EQ(failureOf(asr->prepare()).missingFile(), QStringLiteral("joiner-480ms.onnx"));
  writeModel();
  runTask(asr->prepare());
  runTask(asr->prepare());
  EXPECT_EQ(started_, 1);
  // The second successful prepare finds the worker ready and sends it nothing.
  EXPECT_EQ(workers_[0]->calls.count(QStringLiteral("prepare ") + model_.path()), 1);

  workers_[0]->dead = true;  // the worker process died
  runTask(asr->transcribeStream(streamOf({}), {}, {}, {}));
  EXPECT_EQ(started_, 2);
  EXPECT_EQ(workers_[1]->calls.first(), QStringLiteral("prepare ") + model_.path());
}

// The factory's plain runtime_error is wrapped in the recogniser's own exception, with the
// original text at the end of the message.
TEST_F(RecognizerLogicTest, AWorkerThatCannotStartIsARecognizerCreationFailure) {
  auto asr = recognizer();
  startFailure_ = std::make_exception_ptr(std::runtime_error("no such program"));
  const auto failure = failureOf(asr->prepare());
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::recognizerCreationFailed);
  EXPECT_EQ(failure.message(),
            QStringLiteral("the ASR worker could not be started: no such program"));
  // With the cause gone the next prepare succeeds, so a failed start must not be remembered.
  startFailure_ = nullptr;
  runTask(asr->prepare());
}

TEST_F(RecognizerLogicTest, DisposeShutsTheWorkerDownAndRefusesLaterUse) {
  auto asr = recognizer();
  runTask(asr->prepare());
  runTask(asr->dispose());
  EXPECT_EQ(workers_[0]->calls.last(), QStringLiteral("shutdown"));
  // After a dispose, prepare must throw and not start a fresh worker.
  EXPECT_THROW(runTask(asr->prepare()), StateError);
  runTask(asr->dispose());  // a second dispose does nothing
}

TEST_F(RecognizerLogicTest, AFileIsConvertedAndSentWithoutPartials) {
  auto asr = recognizer();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("a.wav"));
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  // 3200 bytes at 8 kHz are 1600 samples. Resampled to 16 kHz they become 3200 samples or 6400
  // bytes, hence two frames.
  file.write(buildWavHeader({8000, 1, 16}, 3200) + QByteArray(3200, 0));  // 0.2 s
  // Closed before the conversion, so that buffered bytes are on disk when the file is read.
  file.close();
  EXPECT_EQ(runTask(asr->transcribeFile(path, {}, {})).text, QStringLiteral("final 2"));
  EXPECT_EQ(workers_[0]->calls.mid(1),
            (QStringList{QStringLiteral("start  quiet"), QStringLiteral("chunk 3200"),
                         QStringLiteral("chunk 3200"), QStringLiteral("finish")}));

  const auto unreadable =
      failureOf(asr->transcribeFile(dir.filePath(QStringLiteral("none.wav")), {}, {}));
  EXPECT_EQ(unreadable.kind(), SpeechRecognitionFailure::audioConversionFailed);
  EXPECT_TRUE(unreadable.message().startsWith(QStringLiteral("unable to read ") +
                                              dir.filePath("none.wav") + ": "));
}

TEST(SpeechRecognitionLatency, WholeMillisecondsAndNoNegativeDurations) {
  using us = std::chrono::microseconds;
  // Sending runs from 1000 to 121999, which is 120999 µs and cut to 120 ms. The wait runs on to
  // 161000, which is 39001 µs and cut to 39 ms. The total counts from the last argument, 0.
  // Cutting never rounds up: 2999 µs of conversion give 2 ms.
  const auto file =
      SpeechRecognitionLatency::build(us(2999), us(1000), us(121999), us(161000), us(0));
  EXPECT_EQ(file, (SpeechRecognitionLatency{2, 120, 39, 161}));
  EXPECT_EQ(toString(file),
            QStringLiteral("asr_pcm=2ms, asr_send=120ms, asr_wait_final=39ms, asr_total=161ms"));
  // The input ends at 4000, before sending starts at 5000, so the difference of -1000 µs becomes
  // 0. With no start time given, the total is 9000 - 4000, the same 5 ms as the wait.
  const auto stream =
      SpeechRecognitionLatency::build(us(0), us(5000), us(4000), us(9000), std::nullopt);
  EXPECT_EQ(stream, (SpeechRecognitionLatency{0, 0, 5, 5}));  // total counts from the input end
}

// The sink writes into the diagnostics object it was made from, so that object has to live as long
// as the sink. 120 ms arrive as 0.12 s.
TEST(SpeechRecognitionLatency, ReachesTheDictationDiagnosticsInSeconds) {
  VoiceInputLatencyDiagnostics diagnostics;
  const auto sink = NativeZephSpeechRecognizer::latencySinkInto(diagnostics);
  sink(SpeechRecognitionLatency{2, 120, 39, 161});
  EXPECT_EQ(diagnostics.consumeASRBreakdown(), (ASRLatencyBreakdown{0.002, 0.12, 0.039, 0.161}));
}

TEST_F(RecognizerLogicTest, EveryTermIsEncodableWithoutAModel) {
  QProcessEnvironment environment;
  // The worker factory is left empty, so the check has to answer without starting a worker. With
  // no model folder there is no vocabulary to reject a term, and the answer is true.
  NativeZephSpeechRecognizer asr({ZephModelLocator(environment, QString(), {}), {}, &clock_, {}});
  EXPECT_TRUE(asr.isHotwordEncodable(QString::fromUtf8("任何")));
}

}  // namespace
}  // namespace orvane
