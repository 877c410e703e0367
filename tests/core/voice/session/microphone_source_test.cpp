// A dictation follows its microphone: moved to another one it records on and the capsule names
// it for a while; ended by the machine (the sound server gone) and then failed (signed out), the
// person reads first that the microphone stopped and the recording is kept, then what else
// failed.
#include "tests/core/voice/session/dictation_fixture.h"

#include "core/src/orchestration/failure_wording.h"
#include "core/src/orchestration/microphone_change_notice.h"

namespace orvane {
namespace {

constexpr RecordingMode kMode = RecordingMode::singleSpeaker;
const QString kDesk = QStringLiteral("Desk Microphone");

AudioDeviceEvent movedTo(const QString& microphone) {
  AudioDeviceEvent event{AudioDeviceEventKind::sourceChanged, false,
                         QStringLiteral("source_changed")};
  event.source = microphone;
  return event;
}

AudioDeviceEvent serverGone() {
  return AudioDeviceEvent{AudioDeviceEventKind::streamInvalidated, true,
                          QStringLiteral("PulseAudio connection lost: Connection terminated")};
}

struct MoveCase {
  const char* name;
  // The move comes during the stop tail, after the person's tap.
  bool inTail;
  // The cloud stream broke off before the move: its notice is what the line returns to.
  bool streamBrokeOff;
};

void PrintTo(const MoveCase& row, std::ostream* out) {
  *out << row.name;
}

// Signed out (the service refuses the recognition stream), a dictation records until the sound
// server goes, and its run ends.
class SignedOutDictationTest : public DictationTest {
 protected:
  std::shared_ptr<test::FakeAudioCaptureSession> recordSignedOutUntilTheServerGoes() {
    service.refuseWebSockets(kStreamPath);
    service.respondJson("GET", kStreamPath, 401,
                        R"({"error": {"code": "unauthenticated", "message": "not signed in"}})");
    auto mic = record(2s);
    mic->emitDeviceEvent(serverGone());
    runTask(session->runFinished());
    return mic;
  }
};

class MicrophoneMoveTest : public DictationTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MicrophoneMoveTest, RecordsOnAndNamesTheMicrophoneForAWhile) {
  const MoveCase& row = GetParam();
  if (row.streamBrokeOff) {
    service.refuseWebSockets(kStreamPath);
    service.respondJson("GET", kStreamPath, 503, R"({"error": {"code": "unavailable"}})");
  }
  const auto mic = record(2s);
  const std::optional<LocalizedMessage> standing =
      row.streamBrokeOff ? std::optional(LocalizedMessage::keyed(
                               QString::fromLatin1(DefaultVoiceInputSession::kStreamLostNotice)))
                         : std::nullopt;
  if (row.streamBrokeOff) {
    runTask(test::waitUntil([&] {
      return host.overlay == OverlayState(OverlayListening{kMode, standing});
    }));
  }
  if (row.inTail)
    session->stop();
  const OverlayState before = host.overlay;
  mic->emitDeviceEvent(movedTo(kDesk));

  EXPECT_EQ(mic->stopCalls, 0);
  EXPECT_EQ(session->lastOutcome(), std::nullopt);
  if (row.inTail) {
    // The capsule says that the recording is being processed: that stays.
    EXPECT_EQ(host.overlay, before);
  } else {
    EXPECT_EQ(host.mode, kMode);
    EXPECT_EQ(host.overlay, OverlayState(OverlayListening{kMode, microphoneChangedWording(kDesk)}));
    scheduler.advance(MicrophoneChangeNotice::kShowTime);
    EXPECT_EQ(host.overlay, OverlayState(OverlayListening{kMode, standing}));
    EXPECT_EQ(host.mode, kMode);
  }
  const std::optional<VoiceInputRunOutcome> outcome =
      row.inTail
          ? (scheduler.advance(350ms), runTask(session->runFinished()), session->lastOutcome())
          : stopAndFinish();
  EXPECT_EQ(outcome,
            row.streamBrokeOff ? VoiceInputRunOutcome::failed : VoiceInputRunOutcome::delivered);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
}

INSTANTIATE_TEST_SUITE_P(Moves, MicrophoneMoveTest,
                         ::testing::Values(MoveCase{"while_recording", false, false},
                                           MoveCase{"in_the_stop_tail", true, false},
                                           MoveCase{"after_the_stream_broke_off", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A notice that the person stopped reading because the capsule moved on is not put back.
TEST_F(DictationTest, AMicrophoneNoticeDoesNotReturnOverWhatCameAfterIt) {
  const auto mic = record(2s);
  mic->emitDeviceEvent(movedTo(kDesk));
  session->stop();
  ASSERT_TRUE(std::holds_alternative<OverlayProcessing>(host.overlay));
  const qsizetype atStop = host.overlays.size();
  scheduler.advance(MicrophoneChangeNotice::kShowTime);
  EXPECT_FALSE(host.overlays.mid(atStop).contains(OverlayState(OverlayListening{kMode})));
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::delivered);
}

// Signed out, the sound server dies: the capsule says that the microphone stopped and the
// recording is kept until that could be read, then that the person must sign in; the window
// says both, in that order. The recording is kept for another transcription.
TEST_F(SignedOutDictationTest, TheMachinesReasonIsSaidBeforeTheFailureThatFollows) {
  const auto mic = recordSignedOutUntilTheServerGoes();
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::failed);

  const LocalizedMessage stopped =
      LocalizedMessage::keyed(QStringLiteral("recordingMicrophoneStoppedKept"));
  const OverlayState lossShown = OverlayProcessing{kMode, stopped};
  // Still the loss: the failure waits until it could be read.
  EXPECT_EQ(host.overlay, lossShown);
  const auto failed = [](const OverlayState& state) {
    return std::holds_alternative<OverlayFailed>(state);
  };
  EXPECT_TRUE(std::none_of(host.overlays.begin(), host.overlays.end(), failed));
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime);
  ASSERT_TRUE(failed(host.overlay));
  const LocalizedMessage signIn = std::get<OverlayFailed>(host.overlay).message;
  EXPECT_EQ(signIn.messageKey, QStringLiteral("errorNotSignedIn"));
  // The window says both, the loss first.
  EXPECT_EQ(host.error, stoppedThenFailedWording(stopped, signIn));
  // In order, and nothing failed in between.
  const qsizetype lossAt = host.overlays.indexOf(lossShown);
  ASSERT_GE(lossAt, 0);
  EXPECT_EQ(std::count_if(host.overlays.begin() + lossAt, host.overlays.end(), failed), 1);
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(runTask(history.load()).size(), 1);
}

// A new dictation started while the loss is read is not covered by the old run's failure.
TEST_F(SignedOutDictationTest, AFailureWaitingBehindALossGivesWayToTheNextDictation) {
  recordSignedOutUntilTheServerGoes();
  ASSERT_TRUE(std::holds_alternative<OverlayProcessing>(host.overlay));
  service.acceptWebSockets(kStreamPath, [this](test::WebSocketPeer& peer) {
    test::answerVoicePcmAtOnce(peer, finalText);
  });
  record(2s);
  EXPECT_EQ(host.overlay, OverlayState(OverlayListening{kMode}));
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime);
  EXPECT_EQ(host.overlay, OverlayState(OverlayListening{kMode}));
  runTask(session->cancel());
}

}  // namespace
}  // namespace orvane
