// Roads on which the program must say what really happened, with the whole program as a user
// has it (the harness of road_test.cpp): a meeting's finish while its transcription runs, a
// dictation whose cloud stream breaks while the person speaks, and transcribing a meeting again
// from the history when its recording is gone or the service refuses.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/voice/voice_pcm_protocol.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"
#include "tests/support/service/voice_pcm_responder.h"
#include "tests/support/ui/program_pointer.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// The shortcuts the program seeds on Linux.
constexpr const char* kDictationKey = "Alt_R";
constexpr const char* kMeetingModifier = "Alt_L";
constexpr const char* kMeetingKey = "m";
// How long the meeting lasts from its overlay on: over the five seconds a meeting must have to
// be kept, with room for a loaded machine.
constexpr qint64 kMeetingMs = 8000;
// Well past the 1.8 s after which a finished state of the overlay hides itself: an overlay still
// shown then is no such state. Only the lower bound matters; nothing is timed.
constexpr qint64 kPastAutoHideMs = 4000;
// How long a change that must not come is waited for after a press.
constexpr qint64 kNothingHappensMs = 3000;
// The capsule's wide layouts (a live text, a finished work's notice) are 468 wide with a
// transparent margin of 12 around; the compact capsule is at most 308 wide.
constexpr int kWideCapsuleWidth = 468 + 2 * 12;
// Audio the service takes before its stream breaks: half a second.
constexpr qint64 kBytesBeforeTheBreak = 16000;

const QString kJobs = QStringLiteral("/api/client/v1/meetings/transcription-jobs");
const QString kJobResult = kJobs + QStringLiteral("/j-e2e/result");

QByteArray jobResult() {
  return QByteArray::fromStdString(nlohmann::json{{"job_id", "j-e2e"},
                                                  {"transcript", kMeetingTranscript.toStdString()},
                                                  {"segments",
                                                   {{{"speaker_id", "0"},
                                                     {"start_ms", 0},
                                                     {"end_ms", 1500},
                                                     {"text", kMeetingTranscript.toStdString()}}}}}
                                       .dump());
}

// When the meeting of these roads was recorded.
const Instant kRecordedAt = instantFromMicros(1'767'600'000'000'000LL);  // 2026-01-05

// A meeting transcribed before, with its notes, whose recording lies at `audio`.
HistoryRecord transcribedMeeting(const QString& audio) {
  HistoryRecord record;
  record.createdAt = kRecordedAt;
  record.mode = RecordingMode::multiSpeaker;
  record.meetingTitle = QStringLiteral("Launch review");
  SpeakerSegment first;
  first.speakerId = QStringLiteral("Speaker 1");
  first.endTime = 12.5;
  first.text = QStringLiteral("We ship the beta on Friday.");
  SpeakerSegment second;
  second.speakerId = QStringLiteral("Speaker 2");
  second.startTime = 12.5;
  second.endTime = 31;
  second.text = QStringLiteral("Then QA signs off Thursday.");
  record.segments = {first, second};
  record.rawTranscript = first.text + u' ' + second.text;
  record.cleanedTranscript =
      QStringLiteral("Speaker 1: ") + first.text + QStringLiteral("\nSpeaker 2: ") + second.text;
  record.meetingMinutesStatus = MeetingMinutesStatus::completed;
  record.summary = QStringLiteral("Beta ships Friday after QA sign-off.");
  record.todos = {QStringLiteral("Ship the beta")};
  record.audioFilePath = audio;
  record.audioDurationSeconds = 31;
  return record;
}

// The meeting's recording as the meeting session names it.
QString meetingRecordingName() {
  return QFileInfo(AudioRecordingFiles::pathFor(QStringLiteral("/"),
                                                AudioFileFormat::wavPcm16Mono16k,
                                                RecordingMode::multiSpeaker, kRecordedAt))
      .fileName();
}

// The meeting's transcript and notes and how its transcription stands, as stored.
struct Transcription {
  MeetingTranscriptionStatus status;
  QString error;
  QString cleaned;
  QList<SpeakerSegment> segments;
  MeetingMinutesStatus minutes;
  QString summary;
  bool operator==(const Transcription&) const = default;
};

std::optional<Transcription> transcriptionOf(const QList<HistoryRecord>& history) {
  if (history.size() != 1)
    return std::nullopt;
  const HistoryRecord& r = history.first();
  return Transcription{r.meetingTranscriptionStatus, r.meetingTranscriptionError,
                       r.cleanedTranscript,          r.segments,
                       r.meetingMinutesStatus,       r.summary};
}

class OutcomeRoadTest : public ::testing::Test {
 protected:
  // Makes the harness, lets `arrange` prepare its files and service, and starts the program.
  void startProgram(RoadSetup setup, const std::function<void(RoadHarness&)>& arrange = {}) {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    harness = std::make_unique<RoadHarness>(std::move(setup));
    const QString missing = harness->missingService();
    ORVANE_REQUIRE_SERVICE(missing.isEmpty(), missing.toStdString());
    if (arrange)
      arrange(*harness);
    const std::optional<QString> failure = harness->start();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    harness->screenshot(QStringLiteral("outcome-started"));
    ASSERT_TRUE(harness->activateTarget());
  }

  // The overlay shows one of the capsule's wide layouts.
  bool overlayWide() {
    const auto overlay = harness->overlay();
    return overlay && overlay->viewable && overlay->size.width() >= kWideCapsuleWidth;
  }

  // Presses the widget named `name` with the mouse, where the screen shows it.
  bool press(const QString& name) {
    const auto widget = harness->waitForShowing(name);
    return widget && orvane::testing::clickAt(widget->extents.center());
  }

  // The record of the history page opened on `tab`, through the main window as a person does.
  void openRecord(const QString& title, const QString& tab) {
    ASSERT_TRUE(harness->reopen());
    const auto main = harness->shownMainWindow();
    ASSERT_TRUE(main) << harness->log().toStdString();
    ASSERT_TRUE(orvane::testing::activateWindow(main->id));
    ASSERT_TRUE(press(QStringLiteral("History")));
    ASSERT_TRUE(press(title));
    ASSERT_TRUE(press(tab));
  }

  void TearDown() override {
    if (HasFailure() && harness)
      std::fprintf(stderr, "--- Orvane's log ---\n%s\n", harness->log().constData());
  }

  std::unique_ptr<RoadHarness> harness;
};

// After the second Alt+M the meeting is saved and its transcription only starts: the overlay
// says that it is being transcribed for as long as it is, and announces it transcribed when the
// transcript is in.
TEST_F(OutcomeRoadTest, AMeetingIsSaidToBeTranscribedUntilItIs) {
  std::shared_ptr<ServiceExchange> result;
  startProgram(RoadSetup{}, [&result](RoadHarness& h) {
    h.service().route(
        "GET", kJobResult,
        [&result](const std::shared_ptr<ServiceExchange>& exchange) { result = exchange; });
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  QElapsedTimer meetingTime;
  meetingTime.start();
  ASSERT_TRUE(harness->speak());
  pollUntil([&] { return meetingTime.hasExpired(kMeetingMs); });
  harness->chord(kMeetingModifier, kMeetingKey);

  // The job runs, and the service holds its result back.
  ASSERT_TRUE(pollUntil([&] { return result != nullptr; })) << harness->log().toStdString();
  QElapsedTimer sinceJob;
  sinceJob.start();
  pollUntil([&] {
    const auto overlay = harness->overlay();
    return !overlay || !overlay->viewable || sinceJob.hasExpired(kPastAutoHideMs);
  });
  const auto transcribing = harness->overlay();
  EXPECT_TRUE(transcribing && transcribing->viewable)
      << "the overlay ended its say before the meeting was transcribed";
  EXPECT_FALSE(overlayWide());
  harness->screenshot(QStringLiteral("outcome-meeting-being-transcribed"));
  ASSERT_EQ(harness->history().size(), 1);
  EXPECT_EQ(harness->history().first().meetingTranscriptionStatus,
            MeetingTranscriptionStatus::transcribing);

  result->respondJson(200, jobResult());
  EXPECT_TRUE(pollUntil([&] { return overlayWide(); }))
      << "the overlay did not announce the transcribed meeting";
  harness->screenshot(QStringLiteral("outcome-meeting-transcribed"));
  ASSERT_TRUE(pollUntil([&] {
    const QList<HistoryRecord> history = harness->history();
    return history.size() == 1 &&
           history.first().meetingMinutesStatus == MeetingMinutesStatus::completed;
  })) << harness->log().toStdString();
  EXPECT_EQ(harness->history().first().rawTranscript, kMeetingTranscript);
  EXPECT_TRUE(harness->waitForOverlayHidden());
  EXPECT_EQ(harness->terminate(), 0);
}

// The cloud stream breaks off while the person still speaks: the overlay says so at once, while
// the dictation still records, and the recording is kept when it stops.
TEST_F(OutcomeRoadTest, ACloudStreamThatBreaksWhileSpeakingIsSaidAtOnce) {
  // A stream that takes the audio without a word back, until the test breaks it.
  startProgram(RoadSetup{}, [](RoadHarness& h) {
    h.service().acceptWebSockets(QLatin1Char('/') + QLatin1String(voice_pcm::kPath),
                                 [](WebSocketPeer& peer) {
                                   peer.onText = [](WebSocketPeer& self, const QString&) {
                                     self.sendText(voice_pcm_double::ready());
                                   };
                                   peer.onBinary = [](WebSocketPeer& self, const QByteArray&) {
                                     self.sendText(voice_pcm_double::ack(self.binaryBytes()));
                                   };
                                 });
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  const auto& peers = harness->service().webSocketPeers();
  ASSERT_TRUE(pollUntil([&] {
    return !peers.empty() && peers.back()->binaryBytes() >= kBytesBeforeTheBreak;
  })) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("outcome-dictation-listening"));
  ASSERT_FALSE(overlayWide());  // no words yet: the compact capsule

  peers.back()->drop();
  EXPECT_TRUE(pollUntil([&] { return overlayWide(); }))
      << "the overlay kept listening as if nothing had happened";
  harness->screenshot(QStringLiteral("outcome-dictation-stream-lost"));
  // Still recording: what the person goes on to say is in the recording that is kept.
  ASSERT_TRUE(harness->speak());
  harness->tap(kDictationKey);

  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();
  const HistoryRecord kept = harness->history().first();
  EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(harness->recordings(), QStringList{kept.audioFilePath});
  EXPECT_EQ(harness->target().text(), std::nullopt);
  EXPECT_EQ(harness->terminate(), 0);
}

// A meeting whose recording is gone cannot be transcribed again: the button is dimmed, and a
// press leaves the meeting, its transcript and its notes as they are.
TEST_F(OutcomeRoadTest, RetranscribeIsDimmedWhenTheRecordingIsGone) {
  HistoryRecord meeting;
  RoadSetup setup;
  setup.accessible = true;
  startProgram(setup, [&meeting](RoadHarness& h) {
    meeting = transcribedMeeting(h.recordingsFolder() + u'/' + meetingRecordingName());
    ASSERT_TRUE(h.storeHistory({meeting}));
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  openRecord(meeting.meetingTitle, QStringLiteral("Transcript"));
  if (HasFatalFailure())
    return;

  const auto again = harness->waitForShowing(QStringLiteral("Retranscribe"));
  ASSERT_TRUE(again);
  EXPECT_FALSE(again->enabled);
  harness->screenshot(QStringLiteral("outcome-retranscribe-without-recording"));
  ASSERT_TRUE(orvane::testing::clickAt(again->extents.center()));
  QElapsedTimer sincePress;
  sincePress.start();
  const std::optional<Transcription> before = transcriptionOf({meeting});
  pollUntil([&] {
    return transcriptionOf(harness->history()) != before ||
           sincePress.hasExpired(kNothingHappensMs);
  });
  EXPECT_TRUE(transcriptionOf(harness->history()) == before)
      << "the press changed the meeting: status "
      << toWireName(harness->history().value(0).meetingTranscriptionStatus).toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// The service refuses the second transcription of a meeting: the meeting keeps its transcript
// and notes, shown as before (its transcript can still be exported), with the failure kept.
TEST_F(OutcomeRoadTest, ARefusedRetranscriptionKeepsTheTranscriptShown) {
  HistoryRecord meeting;
  RoadSetup setup;
  setup.accessible = true;
  startProgram(setup, [&meeting](RoadHarness& h) {
    QFile wav(zephSpeechWav());
    ASSERT_TRUE(wav.open(QIODevice::ReadOnly));
    const QString audio = h.storeRecording(meetingRecordingName(), wav.readAll());
    ASSERT_FALSE(audio.isEmpty());
    meeting = transcribedMeeting(audio);
    ASSERT_TRUE(h.storeHistory({meeting}));
    h.service().respondJson("POST", kJobs, 500, R"({"error": {"code": "internal_error"}})");
  });
  if (HasFatalFailure() || IsSkipped())
    return;
  openRecord(meeting.meetingTitle, QStringLiteral("Transcript"));
  if (HasFatalFailure())
    return;

  const auto again = harness->waitForShowing(QStringLiteral("Retranscribe"));
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->enabled);
  ASSERT_TRUE(orvane::testing::clickAt(again->extents.center()));
  ASSERT_TRUE(pollUntil([&] {
    const QList<HistoryRecord> history = harness->history();
    return history.size() == 1 &&
           history.first().meetingTranscriptionStatus != MeetingTranscriptionStatus::transcribing &&
           !history.first().meetingTranscriptionError.isEmpty();
  })) << harness->log().toStdString();

  const HistoryRecord kept = harness->history().first();
  EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::completed);
  EXPECT_EQ(kept.segments, meeting.segments);
  EXPECT_EQ(kept.cleanedTranscript, meeting.cleanedTranscript);
  EXPECT_EQ(kept.summary, meeting.summary);
  EXPECT_EQ(kept.meetingMinutesStatus, MeetingMinutesStatus::completed);
  // The screen still shows the transcript: it offers to export it.
  ASSERT_TRUE(pollUntil([&] {
    const auto exporting = harness->showing(QStringLiteral("Export TXT"));
    return exporting && exporting->enabled;
  })) << "the transcript is no longer shown";
  harness->screenshot(QStringLiteral("outcome-retranscribe-refused"));
  EXPECT_EQ(harness->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
