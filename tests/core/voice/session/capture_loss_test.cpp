// A dictation whose capture ends by itself (the sound server went away, the microphone was
// unplugged, the recording's file could not be written) ends at once: no "listening" into
// nothing. What was recorded goes on to recognition and is pasted, and the person is told why
// the recording stopped and that what was said is kept.
#include <cerrno>

#include "tests/core/voice/session/dictation_fixture.h"

#include "core/src/orchestration/failure_wording.h"
#include "core/src/ports/audio_capture_exception.h"

namespace orvane {
namespace {

struct LossCase {
  const char* name;
  AudioDeviceEvent event;
  // The notice while the recording is processed; its key and, for a folder, the folder.
  const char* notice;
  bool namesFolder = false;
  // The loss comes during the stop tail, after the person's tap.
  bool inTail = false;
};

void PrintTo(const LossCase& row, std::ostream* out) {
  *out << row.name;
}

AudioDeviceEvent lost(const char* detail, int fileError = 0) {
  return AudioDeviceEvent{AudioDeviceEventKind::streamInvalidated, true,
                          QString::fromLatin1(detail), fileError};
}

class CaptureLossTest : public DictationTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(CaptureLossTest, EndsTheRecordingSaysWhyAndKeepsWhatWasSaid) {
  const LossCase& row = GetParam();
  const auto mic = record(2s);
  if (row.inTail)
    session->stop();
  mic->emitDeviceEvent(row.event);

  // Ended now, not at the next tap or tail: the capture is stopped and the capsule says why.
  LocalizedArgs args;
  if (row.namesFolder)
    args.insert(QStringLiteral("folder"), homeRelative(paths.recordingsDir()));
  const LocalizedMessage notice = LocalizedMessage::keyed(QString::fromLatin1(row.notice), args);
  EXPECT_EQ(host.mode, std::nullopt);
  EXPECT_EQ(host.error, notice);
  runTask(session->runFinished());
  EXPECT_GE(mic->stopCalls, 1);
  EXPECT_FALSE(session->holdsCapture());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(delivery.pasted, QStringList{finalText});
  ASSERT_EQ(host.records.size(), 1);
  EXPECT_EQ(host.records[0].audioFilePath, mic->path());
  EXPECT_TRUE(QFileInfo::exists(mic->path()));
  EXPECT_EQ(host.error, notice);
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));

  // A second press starts a new dictation, not a stop of the ended one.
  session->stop();
  scheduler.advance(1s);
  EXPECT_EQ(mic->stopCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Losses, CaptureLossTest,
    ::testing::Values(LossCase{"sound_server_gone",
                               lost("PulseAudio connection lost: Connection terminated"),
                               "recordingMicrophoneStoppedKept"},
                      LossCase{"recorder_stopped", lost("recorder_stopped_unexpectedly"),
                               "recordingMicrophoneStoppedKept"},
                      LossCase{"disk_full", lost("write: No space left on device", ENOSPC),
                               "recordingDiskFullKept"},
                      LossCase{"read_only_folder", lost("write: Read-only file system", EROFS),
                               "recordingFolderNotWritableKept", true},
                      LossCase{"lost_in_the_tail", lost("capture_stream_closed"),
                               "recordingMicrophoneStoppedKept", false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The processing capsule carries the notice, so that a person who still speaks sees it at once.
TEST_F(DictationTest, TheCapsuleSaysTheMicrophoneStoppedWhileWhatWasSaidIsProcessed) {
  const auto mic = record(2s);
  mic->emitDeviceEvent(lost("recorder_stopped_unexpectedly"));
  const LocalizedMessage notice =
      LocalizedMessage::keyed(QStringLiteral("recordingMicrophoneStoppedKept"));
  EXPECT_EQ(host.overlay, OverlayState(OverlayProcessing{RecordingMode::singleSpeaker, notice}));
  EXPECT_TRUE(std::holds_alternative<RecorderProcessing>(host.recorder));
  runTask(session->runFinished());
}

struct CutShortCase {
  const char* name;
  // How the paste went, and whether input injection was allowed at all.
  TextDeliveryOutcome paste;
  bool accessibility;
  // What the capsule says once the loss was read.
  OverlayState finish;
};

void PrintTo(const CutShortCase& row, std::ostream* out) {
  *out << row.name;
}

LocalizedMessage keyed(const char* key) {
  return LocalizedMessage::keyed(QString::fromLatin1(key));
}

class CutShortTest : public DictationTest, public ::testing::WithParamInterface<CutShortCase> {};

// The text of a recording the machine cut short is pasted at once, but the capsule keeps saying
// that the microphone stopped (not "polishing", not "done") until that could be read, as long
// as a finished state stands; then what the run came to, a delivered text saying that the
// recording was cut short.
TEST_P(CutShortTest, SaysTheLossUntilReadThenWhatTheRunCameTo) {
  const CutShortCase& row = GetParam();
  delivery.pastes.set(TextDeliveryResult{row.paste});
  if (!row.accessibility)
    host.permissions.accessibility = PermissionStatus::denied;
  const auto mic = record(2s);
  mic->emitDeviceEvent(lost("recorder_stopped_unexpectedly"));
  const OverlayState lossShown =
      OverlayProcessing{RecordingMode::singleSpeaker, keyed("recordingMicrophoneStoppedKept")};
  const qsizetype lossAt = host.overlays.indexOf(lossShown);
  ASSERT_GE(lossAt, 0);
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(row.accessibility ? delivery.pasted : delivery.copied, QStringList{finalText});
  EXPECT_EQ(host.recorder, RecorderState(RecorderIdle{}));

  // Nothing but the loss since it was said.
  for (const OverlayState& shown : host.overlays.mid(lossAt))
    EXPECT_EQ(shown, lossShown) << toString(shown).toStdString();
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime - 1ms);
  EXPECT_EQ(host.overlay, lossShown);
  scheduler.advance(1ms);
  EXPECT_EQ(host.overlay, row.finish);
}

INSTANTIATE_TEST_SUITE_P(
    Deliveries, CutShortTest,
    ::testing::Values(CutShortCase{"pasted", TextDeliveryOutcome::delivered, true,
                                   OverlayInserted{OverlayNotice{
                                       keyed("uiDone"),
                                       keyed(DefaultVoiceInputSession::kCutShortFinish)}}},
                      CutShortCase{"paste_unconfirmed", TextDeliveryOutcome::unconfirmed, true,
                                   OverlayFailed{keyed("uiCopied")}},
                      CutShortCase{"no_input_injection", TextDeliveryOutcome::delivered, false,
                                   OverlayFailed{keyed("uiCopiedEnableAccessibilityToPaste")}}),
    [](const auto& info) { return std::string(info.param.name); });

// A loss read already by the time the text went in (a slow polish) holds nothing up: the finish
// shows at once.
TEST_F(DictationTest, ALossReadAlreadyGivesWayToTheFinishAtOnce) {
  const AsyncLatch gate;
  host.saveGate = gate;
  const auto mic = record(2s);
  mic->emitDeviceEvent(lost("recorder_stopped_unexpectedly"));
  runTask(test::waitUntil([&] { return host.saveStarted; }));
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime);
  gate.set();
  runTask(session->runFinished());
  EXPECT_EQ(host.overlay, OverlayState(OverlayInserted{OverlayNotice{
                              keyed("uiDone"), keyed(DefaultVoiceInputSession::kCutShortFinish)}}));
}

// A dictation started while the loss of the last one is read takes the capsule: the old run's
// finish does not come back over it.
TEST_F(DictationTest, AFinishWaitingBehindALossGivesWayToTheNextDictation) {
  const auto mic = record(2s);
  mic->emitDeviceEvent(lost("recorder_stopped_unexpectedly"));
  runTask(session->runFinished());
  ASSERT_TRUE(std::holds_alternative<OverlayProcessing>(host.overlay));
  record(2s);
  EXPECT_EQ(host.overlay, OverlayState(OverlayListening{RecordingMode::singleSpeaker}));
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime);
  EXPECT_EQ(host.overlay, OverlayState(OverlayListening{RecordingMode::singleSpeaker}));
  // And its own finish says nothing of a loss.
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
  EXPECT_EQ(host.overlay, OverlayState(OverlayInserted{}));
}

// A recording the machine cut short that held no words still says why it stopped until that
// could be read, then the capsule goes.
TEST_F(DictationTest, ALossWithoutWordsIsReadBeforeTheCapsuleGoes) {
  finalText.clear();
  const auto mic = record(2s);
  mic->emitDeviceEvent(lost("recorder_stopped_unexpectedly"));
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::noSpeech);
  EXPECT_EQ(host.overlay, OverlayState(OverlayProcessing{RecordingMode::singleSpeaker,
                                                         keyed("recordingMicrophoneStoppedKept")}));
  scheduler.advance(DefaultVoiceInputSession::kLossReadTime);
  EXPECT_EQ(host.overlay, OverlayState(OverlayHidden{}));
}

// Too little was recorded before the loss to keep: not dropped in silence, the person is told.
TEST_F(DictationTest, ALossBeforeAnythingWorthKeepingIsSaidNotDroppedSilently) {
  const auto mic = record(200ms);
  mic->emitDeviceEvent(lost("write: No space left on device", ENOSPC));
  runTask(session->runFinished());
  EXPECT_EQ(session->lastOutcome(), VoiceInputRunOutcome::tooShort);
  const LocalizedMessage notice = LocalizedMessage::keyed(QStringLiteral("errorDiskFull"));
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{notice}));
  EXPECT_EQ(host.error, notice);
  EXPECT_TRUE(host.records.isEmpty());
}

// An event that does not end the capture (an interruption) changes nothing.
TEST_F(DictationTest, ANonFatalDeviceEventLeavesTheDictationRecording) {
  const auto mic = record(2s);
  mic->emitDeviceEvent(AudioDeviceEvent{AudioDeviceEventKind::interruptionBegan, false,
                                        QStringLiteral("recorder_paused_unexpectedly")});
  EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);
  EXPECT_EQ(mic->stopCalls, 0);
  EXPECT_EQ(session->lastOutcome(), std::nullopt);
  EXPECT_EQ(stopAndFinish(), VoiceInputRunOutcome::delivered);
}

struct MicrophoneReadingCase {
  const char* name;
  PermissionStatus reading;
  bool records;
  MicrophoneIssue issue = MicrophoneIssue::none;
  // What the state and the capsule say when it does not record.
  const char* errorKey = "errorNoMicrophone";
  const char* capsuleKey = "uiNoMicrophoneFound";
};

void PrintTo(const MicrophoneReadingCase& row, std::ostream* out) {
  *out << row.name;
}

class MicrophoneReadingTest : public DictationTest,
                              public ::testing::WithParamInterface<MicrophoneReadingCase> {};

// No permission guards the microphone here: a server without an input says that no
// microphone was found, one that refused the program says so; a server that did not answer
// (it may be just coming back) does not hold the press up: the capture is tried, and it tells.
TEST_P(MicrophoneReadingTest, RefusesOnlyWhenTheServerHasNoInputOrRefusedTheProgram) {
  host.permissions.microphone = GetParam().reading;
  host.permissions.microphoneIssue = GetParam().issue;
  const bool started = runTask(session->start(writingFacts()));
  EXPECT_EQ(started, GetParam().records);
  if (GetParam().records) {
    EXPECT_EQ(host.mode, RecordingMode::singleSpeaker);
    EXPECT_NE(capture.lastSession(), nullptr);
    runTask(session->cancel());
    return;
  }
  EXPECT_EQ(capture.lastSession(), nullptr);
  const LocalizedMessage error = LocalizedMessage::keyed(QString::fromLatin1(GetParam().errorKey));
  EXPECT_EQ(host.error, error);
  EXPECT_EQ(host.recorder, RecorderState(RecorderFailed{error}));
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{LocalizedMessage::keyed(
                              QString::fromLatin1(GetParam().capsuleKey))}));
}

INSTANTIATE_TEST_SUITE_P(
    Readings, MicrophoneReadingTest,
    ::testing::Values(
        MicrophoneReadingCase{"no_input", PermissionStatus::denied, false,
                              MicrophoneIssue::noInputDevice},
        MicrophoneReadingCase{"no_input_without_a_reason", PermissionStatus::denied, false},
        MicrophoneReadingCase{"refused", PermissionStatus::denied, false, MicrophoneIssue::refused,
                              "errorMicrophoneRefused", "uiSoundServerRefused"},
        MicrophoneReadingCase{"server_not_answering", PermissionStatus::unknown, true,
                              MicrophoneIssue::soundServerUnavailable},
        MicrophoneReadingCase{"input_present", PermissionStatus::authorized, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A capture that cannot open the input reads as no microphone, not as its exception.
TEST_F(DictationTest, ACaptureWithoutAnInputSaysNoMicrophoneWasFound) {
  host.permissions.microphone = PermissionStatus::unknown;
  capture.startOutcome.failNext(AudioCaptureException(
      AudioCaptureFailure::noInputDevice, QStringLiteral("no input device: No such entity")));
  EXPECT_FALSE(runTask(session->start(writingFacts())));
  const LocalizedMessage missing = LocalizedMessage::keyed(QStringLiteral("errorNoMicrophone"));
  EXPECT_EQ(host.error, missing);
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{missing}));
}

// The capture tried while the sound server did not answer says so, not that the microphone
// could not be started.
TEST_F(DictationTest, ACaptureWithoutASoundServerSaysItDoesNotAnswer) {
  host.permissions.microphone = PermissionStatus::unknown;
  host.permissions.microphoneIssue = MicrophoneIssue::soundServerUnavailable;
  capture.startOutcome.failNext(
      AudioCaptureException(AudioCaptureFailure::soundServerUnavailable,
                            QStringLiteral("cannot connect to PulseAudio: Connection refused")));
  EXPECT_FALSE(runTask(session->start(writingFacts())));
  const LocalizedMessage gone =
      LocalizedMessage::keyed(QStringLiteral("errorSoundServerUnavailable"));
  EXPECT_EQ(host.error, gone);
  EXPECT_EQ(host.overlay, OverlayState(OverlayFailed{gone}));
}

}  // namespace
}  // namespace orvane
