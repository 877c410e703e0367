/*
 * Drives LocalStreamingRun between a fake capture and a fake recogniser. Audio emitted by the
 * capture passes through the run to the recogniser; its partial texts go to a polish session when
 * live polish is on, and the session's previews end up in the fixture's list. The final text or
 * the error comes out of the run's task. Tests start the run before emitting audio, since the run
 * picks up the capture through the request, and then end it by finish, cancel, the end of the
 * capture or a capture error.
 */
#include <gtest/gtest.h>

#include "core/src/ports/speech_recognition_exception.h"
#include "speech/src/local_streaming_run.h"
#include "tests/support/captured_log.h"
#include "tests/support/fake_audio_capture_session.h"
#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::runTask;

class FakeLivePolish final : public LivePolishSession {
 public:
  explicit FakeLivePolish(std::function<void(const QString&)> onPreview)
      : onPreview_(std::move(onPreview)) {}
  // Answers within the call, so each partial text gives exactly one preview, in the same order.
  void consumePartial(const QString& rawText) override {
    consumed << rawText;
    onPreview_(QStringLiteral("polished ") + rawText);
  }
  // Counts calls instead of setting a flag, so a second cancel would show.
  void cancel() override { ++cancelled; }

  QStringList consumed;
  int cancelled = 0;

 private:
  std::function<void(const QString&)> onPreview_;
};

class LocalStreamingRunTest : public ::testing::Test {
 protected:
  // The request points at the fixture's capture, recogniser and preview list, so a run must not
  // outlive the test that made it.
  LocalStreamingRequest request(const QString& provider = QStringLiteral("localZEPHNative"),
                                bool livePolish = false) {
    LocalStreamingRequest r;
    r.hotWords = {QStringLiteral("Orvane")};
    r.onPreview = [this](const QString& text) { previews << text; };
    r.capturePcm = subscribeToCapturePcm(&capture_);
    r.livePolish = livePolish;
    r.provider = provider;
    r.recognizer = &recognizer_;
    r.startLivePolish = [this](std::function<void(const QString&)> onPreview) {
      auto session = std::make_unique<FakeLivePolish>(std::move(onPreview));
      // A borrowed pointer: ownership goes to the caller with the return value, so polish_ is
      // valid only while the session is kept alive. It stays null if no session was started.
      polish_ = session.get();
      return session;
    };
    return r;
  }

  test::FakeAudioCaptureSession capture_{AudioFileFormat::wavPcm16Mono16k,
                                         RecordingMode::singleSpeaker, QStringLiteral("/tmp/a.wav"),
                                         true};
  test::FakeSpeechRecognizer recognizer_;
  FakeLivePolish* polish_ = nullptr;
  QStringList previews;
};

// Both cases are answered with a null run rather than an exception, so a caller has to check the
// result of start.
TEST_F(LocalStreamingRunTest, NoRunWithoutARecogniserOrForTheCloudProvider) {
  auto withoutRecognizer = request();
  withoutRecognizer.recognizer = nullptr;
  EXPECT_EQ(LocalStreamingRun::start(withoutRecognizer), nullptr);

  // Captured at the fine level because the expected line is logged at that level.
  test::CapturedLog log(LogLevel::fine);
  EXPECT_EQ(LocalStreamingRun::start(request(QStringLiteral("server"))), nullptr);
  EXPECT_TRUE(log.lines().contains(QStringLiteral(
      "[FINE] orvane.voice: Lumeth LocalASR: provider server does not support local streaming; "
      "using its provider transport")));
  EXPECT_TRUE(recognizer_.streamRuns.isEmpty());
}

TEST_F(LocalStreamingRunTest, RelaysTheCaptureUntilFinishedWithoutPreviewInStandardMode) {
  // Partial texts are prepared although none may surface; without them the empty preview list at
  // the end would prove little.
  recognizer_.partials = {QStringLiteral("p1"), QStringLiteral("p2")};
  recognizer_.streamResults.set({QStringLiteral("final text")});
  auto run = LocalStreamingRun::start(request());
  ASSERT_TRUE(run);
  capture_.emitPcm(QByteArray(3200, 1));
  capture_.emitPcm(QByteArray(100, 2));
  runTask(run->finish());
  capture_.emitPcm(QByteArray(50, 3));  // after finish: no longer relayed
  EXPECT_EQ(runTask(run->task()).text, QStringLiteral("final text"));
  ASSERT_EQ(recognizer_.streamRuns.size(), 1);
  // The recogniser gets 3200 + 100 = 3300 bytes, without the 50 sent after finish. Each piece has
  // its own fill value, so a wrong order would show as well.
  EXPECT_EQ(recognizer_.streamRuns[0].pcm, QByteArray(3200, 1) + QByteArray(100, 2));
  EXPECT_EQ(recognizer_.streamRuns[0].hotWords, QStringList{QStringLiteral("Orvane")});
  // Without live polish the run asks for no partial texts at all, rather than receiving and
  // dropping them.
  EXPECT_FALSE(recognizer_.streamRuns[0].hadPartialCallback);
  EXPECT_TRUE(previews.isEmpty());
  runTask(run->finish());  // a second finish does nothing
}

TEST_F(LocalStreamingRunTest, LivePolishTurnsPartialTextsIntoThePreview) {
  recognizer_.partials = {QStringLiteral("p1"), QStringLiteral("p2")};
  auto run = LocalStreamingRun::start(request(QStringLiteral("localZEPHNative"), true));
  capture_.emitPcm(QByteArray(10, 0));
  capture_.emitPcm(QByteArray(10, 0));
  // The run's task is not awaited yet, so this gives work queued on the event loop a chance to run
  // before the partial texts are checked.
  QCoreApplication::processEvents();
  ASSERT_TRUE(polish_);
  EXPECT_EQ(polish_->consumed, (QStringList{QStringLiteral("p1"), QStringLiteral("p2")}));
  EXPECT_EQ(previews, (QStringList{QStringLiteral("polished p1"), QStringLiteral("polished p2")}));

  runTask(run->finish());
  runTask(run->cancel());  // after finish: cancels the token and the polish session only
  EXPECT_EQ(polish_->cancelled, 1);
}

TEST_F(LocalStreamingRunTest, TheEndOfTheCaptureEndsTheAudio) {
  auto run = LocalStreamingRun::start(request(QStringLiteral("localZEPHPython")));
  capture_.emitPcm(QByteArray(10, 0));
  // Stops the capture and never calls finish, so the task can complete only because the end of the
  // audio reached the recogniser.
  runTask(capture_.stop());
  EXPECT_EQ(runTask(run->task()).text, QString());
  // The flag does not follow the end of the capture: the task is done here, yet it stays false.
  // Cancelling does set it, as the last test shows.
  EXPECT_FALSE(run->isFinished());
}

TEST_F(LocalStreamingRunTest, ACaptureErrorReachesTheRecogniser) {
  auto run = LocalStreamingRun::start(request());
  capture_.failPcm(QStringLiteral("microphone unplugged"));
  try {
    runTask(run->task());
    // Reached only if the task ends normally, which would mean that the capture error was lost on
    // the way.
    FAIL() << "no failure";
  } catch (const OrvaneException& error) {
    EXPECT_EQ(error.message(), QStringLiteral("microphone unplugged"));
  }
}

TEST_F(LocalStreamingRunTest, TheRetiredLocalServiceRunsOnTheNativeEngine) {
  test::CapturedLog log(LogLevel::info);
  auto r = request(QStringLiteral("localZEPHPython"));
  // The empty word list is what the expected log line is about: it says that this voice input
  // falls back to the Native engine because the list is empty. The run must still start.
  r.hotWords.clear();
  auto run = LocalStreamingRun::start(r);
  ASSERT_TRUE(run);
  EXPECT_TRUE(log.lines().contains(QString::fromUtf8(
      "[INFO] orvane.voice: Lumeth LocalZEPH: 词表为空，本次语音输入退回 Native 引擎")));
  // Ends the run without finish or any audio, and this alone must mark it finished.
  runTask(run->cancel());
  EXPECT_TRUE(run->isFinished());
}

}  // namespace
}  // namespace orvane
