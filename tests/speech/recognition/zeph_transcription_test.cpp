/*
 * Runs whole transcriptions through a spawned worker process with a small test model, and compares
 * the words that come back. A test first calls recognizer(), which stores the instance that the
 * file(), stream() and workerPid() helpers then use. Process ids tell whether a worker was kept or
 * replaced. The fixture's destructor disposes of the recogniser, so that no worker process
 * outlives its test.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>

#include "core/src/ports/speech_recognition_exception.h"
#include "core/src/util/clock.h"
#include "core/src/util/wav_format.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "speech/src/pcm_relay.h"
#include "speech/src/worker/spawned_zeph_worker.h"
#include "speech/src/zeph_model_files.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane {
namespace {

using test::runTask;

// The recogniser end to end: the worker process, the real speech library, the synthetic model.
class ZephTranscriptionTest : public ::testing::Test {
 protected:
  // The pointer is null when a test has already reset it, and then there is nothing to dispose of.
  ~ZephTranscriptionTest() override {
    if (recognizer_)
      runTask(recognizer_->dispose());
  }

  // Must be called before the other helpers, which use the stored pointer without a check. The
  // reference it returns is valid until the next call or a reset.
  NativeZephSpeechRecognizer& recognizer(const QString& modelDir = test::zephTestModelDir()) {
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("LUMETH_ZEPH_MODEL_DIR"), modelDir);
    recognizer_ =
        std::make_unique<NativeZephSpeechRecognizer>(NativeZephSpeechRecognizer::Dependencies{
            ZephModelLocator(environment, QString(), {}),
            NativeZephSpeechRecognizer::spawningWorkers(std::nullopt, scheduler_,
                                                        test::zephWorkerProgram()),
            &clock_,
            {}});
    return *recognizer_;
  }

  // Gives 0 when there is no worker or when it is not a spawned process, so tests compare against
  // 0 before they rely on the id.
  qint64 workerPid() const {
    auto* worker = dynamic_cast<SpawnedZephWorker*>(recognizer_->worker().get());
    return worker ? worker->processId() : 0;
  }

  QString file(const QString& path, QStringList hotWords = {}) {
    return runTask(recognizer_->transcribeFile(path, {}, std::move(hotWords))).text;
  }

  // The audio is copied into the generator, which runs later than the call. The size must be above
  // 0, or the loop would never advance. The last chunk may be shorter.
  static QCoro::AsyncGenerator<QByteArray> chunksOf(QByteArray pcm, qsizetype size) {
    for (qsizetype pos = 0; pos < pcm.size(); pos += size)
      co_yield pcm.mid(pos, size);
  }

  QString stream(const QByteArray& pcm, qsizetype chunkSize) {
    return runTask(recognizer_->transcribeStream(chunksOf(pcm, chunkSize), {}, {}, {})).text;
  }

  // The header is given the length of the audio alone, without the header bytes. The file is
  // closed when the function returns, so the path can be read at once.
  QString writeWav(const QString& name, const QByteArray& pcm) const {
    const QString path = dir_.filePath(name);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write(buildWavHeader(kRecordingWavFormat, static_cast<std::uint64_t>(pcm.size())) + pcm);
    return path;
  }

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

  QTemporaryDir dir_;
  test::FakeScheduler scheduler_;
  SystemClock clock_;
  // Declared last, so it is destroyed before the clock and the scheduler it was given.
  std::unique_ptr<NativeZephSpeechRecognizer> recognizer_;
};

// One word of the chain per 40 ms frame of speech in the fixture.
constexpr int kSpeechWords = 33;

TEST_F(ZephTranscriptionTest, TranscriptionTable) {
  recognizer();
  const QString speech = test::zephSpeechWav();
  // The reference text for the row with the hazardous terms. It also runs before the rows without
  // hot words, so a hot word that stayed in the worker after its sentence would spoil their exact
  // results.
  const QString hotWords = file(speech, {QStringLiteral("THIS IS A TEST")});
  // Each row brings its own test. The unchanged fixture must give the exact chain of words, while
  // the versions at other sample rates need only give a beginning of it.
  const struct {
    const char* what;
    QString path;
    QStringList hotWords;
    std::function<bool(const QString&)> expected;
  } rows[] = {
      {"silence",
       writeWav(QStringLiteral("silence.wav"), QByteArray(64000, 0)),
       {},
       [](const QString& text) { return text.isEmpty(); }},
      {"speech",
       speech,
       {},
       [](const QString& text) { return text == test::zephChain(kSpeechWords); }},
      {"speech at 8 kHz", test::zephSpeechWav(8000), {}, test::isZephChainPrefix},
      {"speech at 22.05 kHz", test::zephSpeechWav(22050), {}, test::isZephChainPrefix},
      {"speech at 44.1 kHz", test::zephSpeechWav(44100), {}, test::isZephChainPrefix},
      {"hot words",
       speech,
       {QStringLiteral("THIS IS A TEST")},
       [](const QString& text) {
         // The phrase must come twice in a row from the start, so a single chance match does not
         // pass.
         return text.startsWith(QStringLiteral("THIS IS A TEST THIS IS A TEST")) &&
                !text.contains(QStringLiteral("HELLO"));
       }},
      // Terms the library would misread as scores or phrase breaks: the other hot words still work.
      {"hot words beside hazardous terms",
       speech,
       {QStringLiteral(":smile:"), QStringLiteral("C:/temp"), QStringLiteral("THIS IS A TEST"),
        QStringLiteral("A :B C"), QStringLiteral("x:/"), QStringLiteral(":1.5")},
       [hotWords](const QString& text) { return text == hotWords; }},
  };
  for (const auto& row : rows) {
    const QString text = file(row.path, row.hotWords);
    EXPECT_TRUE(row.expected(text)) << row.what << ": \"" << text.toStdString() << '"';
  }
}

TEST_F(ZephTranscriptionTest, ChunkSizesDoNotChangeTheText) {
  recognizer();
  const QByteArray pcm = test::zephSpeechPcm();
  const QString whole = stream(pcm, pcm.size());
  EXPECT_EQ(whole, test::zephChain(kSpeechWords));
  // Chunks of one byte split every sample in two, and 3199 and 3201 make each chunk end just
  // beside a frame boundary. None of this may reach the decoder, because the framing joins the
  // bytes again.
  for (qsizetype size : {1, 3199, 3200, 3201})
    EXPECT_EQ(stream(pcm, size), whole) << size << "-byte chunks";
  EXPECT_EQ(file(test::zephSpeechWav()), whole);
}

TEST_F(ZephTranscriptionTest, SpeechEndingAtTheEndOfTheAudioKeepsItsLastWords) {
  recognizer();
  const QByteArray pcm = test::zephSpeechPcm();
  // 32000 zero bytes are one second of silence at 16 kHz. If the end of the audio were not flushed
  // through the model, the text without the silence would lack its last words.
  EXPECT_EQ(stream(pcm, 3200), stream(pcm + QByteArray(32000, 0), 3200));
}

TEST_F(ZephTranscriptionTest, PartialTextsGrowWhileTheAudioComes) {
  auto& asr = recognizer();
  QStringList partials;
  const auto result = runTask(asr.transcribeStream(chunksOf(test::zephSpeechPcm(), 3200), {}, {},
                                                   [&](const QString& text) { partials << text; }));
  ASSERT_FALSE(partials.isEmpty());
  for (const QString& partial : partials)
    EXPECT_TRUE(test::isZephChainPrefix(partial)) << partial.toStdString();
  // The final text may be longer than the last partial one, since finishing can add words, but it
  // must not change those already shown.
  EXPECT_TRUE(result.text.startsWith(partials.last()));
}

TEST_F(ZephTranscriptionTest, AMissingModelIsReportedWithWhatWasChecked) {
  // The folder exists but is empty, so the message lists the missing files instead of "directory
  // not found". The locator has no other source, hence a single candidate.
  QTemporaryDir empty;
  auto& asr = recognizer(empty.path());
  const auto failure = failureOf(asr.transcribeFile(test::zephSpeechWav(), {}, {}));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::modelMissing);
  EXPECT_EQ(failure.missingFile(), QStringLiteral("encoder-480ms.onnx"));
  EXPECT_TRUE(failure.message().endsWith(
      QStringLiteral(" Checked 1 candidate(s): [environment] %1 \u2014 missing encoder-480ms.onnx, "
                     "decoder-480ms.onnx, joiner-480ms.onnx, tokens.txt, bpe.vocab;")
          .arg(empty.path())))
      << failure.message().toStdString();
}

TEST_F(ZephTranscriptionTest, ABrokenModelIsRefusedAndTheRecogniserRecovers) {
  // A private copy, because the test damages the encoder file and the shared model must stay whole
  // for the others.
  QTemporaryDir model;
  for (const QString& name : zephModelFileNames())
    QFile::copy(QDir(test::zephTestModelDir()).filePath(name), model.filePath(name));
  const QString encoder = model.filePath(QStringLiteral("encoder-480ms.onnx"));
  // Cut to half its size, the file still exists, so the folder is accepted and the error comes
  // from the check of the model's content.
  QFile::resize(encoder, QFileInfo(encoder).size() / 2);
  auto& asr = recognizer(model.path());

  const auto failure = failureOf(asr.transcribeFile(test::zephSpeechWav(), {}, {}));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::recognizerCreationFailed);
  EXPECT_TRUE(failure.message().startsWith(
      QStringLiteral("Native ZEPH model check failed: encoder-480ms.onnx not a valid ONNX model")));
  const qint64 pid = workerPid();
  EXPECT_GT(pid, 0);  // the worker lived through it

  // QFile::copy does not overwrite an existing file, so the damaged one has to go first.
  QFile::remove(encoder);
  QFile::copy(QDir(test::zephTestModelDir()).filePath(QStringLiteral("encoder-480ms.onnx")),
              encoder);
  EXPECT_EQ(file(test::zephSpeechWav()), test::zephChain(kSpeechWords));
  // The same process id shows that the repaired model was loaded by the worker that refused the
  // damaged one.
  EXPECT_EQ(workerPid(), pid);
}

TEST_F(ZephTranscriptionTest, AWorkerThatDiedIsReplacedByTheNextRun) {
  auto& asr = recognizer();
  EXPECT_EQ(file(test::zephSpeechWav()), test::zephChain(kSpeechWords));
  const qint64 first = workerPid();
  ::kill(static_cast<pid_t>(first), SIGKILL);

  // A run in flight when the worker dies fails cleanly.
  PcmRelay audio;
  // No events are handled between the kill and this call, so the run still goes to the first
  // worker and fails along with it.
  auto run = asr.transcribeStream(audio.stream(), {}, {}, {});
  audio.add(test::zephSpeechPcm());
  audio.close();
  const auto failure = failureOf(std::move(run));
  EXPECT_EQ(failure.kind(), SpeechRecognitionFailure::recognizerCreationFailed);
  EXPECT_TRUE(failure.message().startsWith(QStringLiteral("the ASR worker ")))
      << failure.message().toStdString();

  EXPECT_EQ(file(test::zephSpeechWav()), test::zephChain(kSpeechWords));
  // A changed id proves that the text above came from a new process.
  EXPECT_NE(workerPid(), first);
}

TEST_F(ZephTranscriptionTest, HotWordCheckUsesTheModelVocabulary) {
  // Nothing is prepared or transcribed here: the check reads the vocabulary of the model folder.
  auto& asr = recognizer();
  EXPECT_TRUE(asr.isHotwordEncodable(QStringLiteral("HELLO")));
  EXPECT_TRUE(asr.isHotwordEncodable(QStringLiteral("NEW WORD")));
  // Letters are compared as they are, so lower case fails where upper case passes.
  EXPECT_FALSE(asr.isHotwordEncodable(QStringLiteral("hello")));
  EXPECT_FALSE(asr.isHotwordEncodable(QString::fromUtf8("你好")));
}

TEST_F(ZephTranscriptionTest, DisposeEndsTheWorkerProcess) {
  auto& asr = recognizer();
  runTask(asr.prepare());
  // Read before the dispose, while the recogniser still has its worker.
  const qint64 pid = workerPid();
  runTask(asr.dispose());
  // Leaves the destructor nothing to dispose of. Signal 0 in the check below sends nothing and
  // only asks whether the process exists. A process that has ended but not been reaped still
  // counts as existing, so the check has to wait for ESRCH.
  recognizer_.reset();
  // Killed at once and reaped once its end is reported.
  EXPECT_TRUE(testing::runEventsUntil(
      [pid] { return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH; }));
}

}  // namespace
}  // namespace orvane
