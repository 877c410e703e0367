/*
 * Runs the in-memory audio, hotkey, secure store and speech fakes through sequences of calls and
 * checks both what they answer and what they recorded. Coroutine calls are driven to their end
 * with runTask, so a failure inside one surfaces as an exception at the line that made the call.
 * State carries over from step to step within a test, so the steps can't be reordered; between
 * tests nothing is shared, because each builds its own fake.
 */
#include <gtest/gtest.h>

#include <QCoroAsyncGenerator>

#include "core/src/ports/audio_capture_exception.h"
#include "core/src/ports/speech_recognition_exception.h"
#include "tests/support/fake_audio_capture.h"
#include "tests/support/fake_hotkey_port.h"
#include "tests/support/fake_secure_store.h"
#include "tests/support/fake_speech_recognizer.h"
#include "tests/support/run_task.h"

namespace orvane::test {
namespace {

// The fakes follow the ports' contracts, so logic tested over them meets the same rules as
// over the real adapters.

TEST(FakeAudioCapture, OneCaptureAtATimeAndOneStopPerSession) {
  FakeAudioCapture capture;
  auto session = runTask(capture.start(AudioFileFormat::wavPcm16Mono16k,
                                       RecordingMode::multiSpeaker, "/tmp/m.wav", true));
  EXPECT_TRUE(capture.isActive());
  EXPECT_FALSE(capture.lastSession()->streamsPcm());  // PCM streams only for single speaker
  try {
    // The refused start is recorded too, which is why starts holds 2 entries at the end although
    // one session existed.
    runTask(capture.start(AudioFileFormat::flacMono16k, RecordingMode::singleSpeaker, "x", true));
    ADD_FAILURE() << "second start succeeded";
  } catch (const AudioCaptureException& e) {
    EXPECT_EQ(e.kind(), AudioCaptureFailure::alreadyActive);
  }

  // stop() reports this value as the duration, so it has to be set before the session is stopped.
  capture.lastSession()->elapsedValue = std::chrono::seconds(3);
  const auto stopped = runTask(session->stop());
  EXPECT_EQ(stopped.path, "/tmp/m.wav");
  EXPECT_EQ(stopped.duration, std::chrono::seconds(3));
  EXPECT_FALSE(capture.isActive());
  EXPECT_THROW(runTask(session->stop()), AudioCaptureException);
  EXPECT_EQ(capture.starts.size(), 2);
}

TEST(FakeHotkeyPort, AppliesThePortRulesAndRunsOneCaptureUntilCancelled) {
  FakeHotkeyPort port;
  QList<HotkeyTrigger> delivered;
  QObject::connect(&port, &HotkeyPort::triggered,
                   [&](const HotkeyTrigger& trigger) { delivered.append(trigger); });

  // Results keep the order of the bindings: Space without a modifier is refused in place 0, and
  // Alt+M is registered in place 1.
  const auto results =
      runTask(port.apply({{ShortcutIntent::meeting, {"Space", {}}},
                          {ShortcutIntent::voiceInput, {"KeyM", {HotkeyModifier::alt}}}}));
  ASSERT_EQ(results.size(), 2);
  EXPECT_EQ(results[0].detail, QString("modifier_required"));
  EXPECT_EQ(results[1].status, HotkeyRegistrationStatus::registered);
  EXPECT_EQ(port.registered.size(), 1);

  EXPECT_TRUE(port.pressShortcut({ShortcutIntent::voiceInput, 1000}));
  // This press comes 50 ms after the delivered one, so it is dropped and emits no signal.
  EXPECT_FALSE(port.pressShortcut({ShortcutIntent::voiceInput, 1050}));
  // Clearing also forgets the last delivered press. Without that, the press at 1060 would be just
  // 60 ms after the one at 1000 and would be dropped.
  runTask(port.clear());
  EXPECT_TRUE(port.pressShortcut({ShortcutIntent::voiceInput, 1060}));
  EXPECT_EQ(delivered.size(), 2);

  int events = 0;
  int ended = 0;
  QObject::connect(&port, &HotkeyPort::captureEvent, [&](const HotkeyCaptureEvent&) { ++events; });
  QObject::connect(&port, &HotkeyPort::captureEnded, [&] { ++ended; });
  port.startCapture();
  port.emitCaptureEvent({HotkeyCaptureEventKind::keyDown, QString("KeyK"), {}, false});
  port.emitCaptureEvent({HotkeyCaptureEventKind::cancelled, std::nullopt, {}, false});
  // The cancelled event is still emitted but ends the capture, so this later key goes nowhere: 2
  // events and 1 end.
  port.emitCaptureEvent({HotkeyCaptureEventKind::keyDown, QString("KeyL"), {}, false});
  EXPECT_EQ(events, 2);
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(port.isCapturing());

  // A blank label counts as no label, so the answer is built from the key code instead. A failed
  // label lookup takes the same way out and does not reach the caller.
  port.labels["KeyQ"] = " ";
  EXPECT_EQ(runTask(port.labelForKey("KeyQ")), "Q");
  port.labelOutcome.failNext(std::runtime_error("no label"));
  EXPECT_EQ(runTask(port.labelForKey("Escape")), "Esc");
}

TEST(FakeSecureStore, KeepsWhatItHandsOut) {
  FakeSecureStore store;
  runTask(store.write("lumeth.client.refresh-token", "secret"));
  EXPECT_EQ(runTask(store.read("lumeth.client.refresh-token")), QString("secret"));
  // The second read shows that reading doesn't use the entry up.
  EXPECT_EQ(runTask(store.read("lumeth.client.refresh-token")), QString("secret"));
  runTask(store.remove("lumeth.client.refresh-token"));
  EXPECT_EQ(runTask(store.read("lumeth.client.refresh-token")), std::nullopt);
  EXPECT_EQ(store.reads.size(), 3);
}

// The list is taken by value because a coroutine copies its parameters into its frame. With a
// reference, the caller's temporary list could be gone before the chunks are read.
QCoro::AsyncGenerator<QByteArray> chunks(QList<QByteArray> list) {
  for (auto& chunk : list)
    co_yield chunk;
}

TEST(FakeSpeechRecognizer, ReadsTheWholeStreamAndReportsPartials) {
  FakeSpeechRecognizer recognizer;
  recognizer.partials = {"he", "hello"};
  recognizer.streamResults.set({"hello world"});
  QStringList seen;
  const auto result = runTask(
      recognizer.transcribeStream(chunks({"ab", "cd", "ef"}), CancellationToken(), {"Orvane"},
                                  [&](const QString& text) { seen.append(text); }));
  EXPECT_EQ(result.text, "hello world");
  EXPECT_EQ(seen, (QStringList{"he", "hello"}));
  ASSERT_EQ(recognizer.streamRuns.size(), 1);
  // The three chunks are joined in the order they were yielded.
  EXPECT_EQ(recognizer.streamRuns[0].pcm, "abcdef");
  EXPECT_EQ(recognizer.streamRuns[0].hotWords, QStringList{"Orvane"});

  CancellationToken token;
  token.cancel();
  EXPECT_THROW(runTask(recognizer.transcribeFile("a.wav", token, {})), SpeechRecognitionException);
}

}  // namespace
}  // namespace orvane::test
