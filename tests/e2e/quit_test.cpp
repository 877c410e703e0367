// What was said survives a quit, through the whole program as a user has it (bin/Orvane on a
// private X server with a window manager, D-Bus with a keyring, PulseAudio fed through a pipe
// source, the service double): a quit by signal during a dictation, a quit right after a
// meeting's stop, and a recording that holds everything up to the stop.
#include <signal.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRandomGenerator>
#include <cstdio>

#include "core/src/history/history_record.h"
#include "core/src/history/history_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/e2e/wav_samples.h"
#include "tests/support/audio_markers.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"
#include "tests/support/run_task.h"
#include "tests/support/zeph_fixtures.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// The shortcuts the program seeds on Linux.
constexpr const char* kDictationKey = "Alt_R";
constexpr const char* kMeetingModifier = "Alt_L";
constexpr const char* kMeetingKey = "m";
constexpr qint64 kBytesPerSecond = 32000;
constexpr qint64 kSamplesPerSecond = 16000;
// The dictation's recording goes on this long after the stop tap.
constexpr qint64 kDictationTailMs = 350;
// How long the person speaks before the second tap, and in a meeting: over the five seconds a
// meeting must have to be kept, with room for a loaded machine.
constexpr qint64 kDictationMs = 3000;
constexpr qint64 kMeetingMs = 8000;
// The one write of the feeder that may not have reached the pipe source when a tap is sent.
constexpr qint64 kFeederBlockSamples = 160;
// A history as long as a heavy user's: the one the backup copies.
constexpr int kLongHistoryRecords = 5000;
constexpr int kLongHistoryTextChars = 1000;
// The trial's quits come this soon after a meeting's stop.
constexpr qint64 kTrialQuitWithinMs = 3000;
const QString kInterrupted = QStringLiteral("meetingTranscriptionInterruptedMessage");
const QString kJobs = QStringLiteral("/api/client/v1/meetings/transcription-jobs");

QByteArray longHistory() {
  QList<HistoryRecord> records;
  const QString text = QString(kLongHistoryTextChars, u'w');
  for (int i = 0; i < kLongHistoryRecords; ++i) {
    HistoryRecord record;
    record.createdAt = Instant(std::chrono::seconds(1'700'000'000 + i));
    record.mode = RecordingMode::singleSpeaker;
    record.rawTranscript = text;
    record.optimizedText = text;
    records << record;
  }
  return HistoryStore::encode(records);
}

class NothingLostTest : public ::testing::Test {
 protected:
  void startProgram(RoadSetup setup) {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    harness = std::make_unique<RoadHarness>(std::move(setup));
    const QString missing = harness->missingService();
    ORVANE_REQUIRE_SERVICE(missing.isEmpty(), missing.toStdString());
    const std::optional<QString> failure = harness->start();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    // Past the keyboard watch's warm-up: a tap sent sooner is lost.
    harness->screenshot(QStringLiteral("nothing-lost-started"));
    ASSERT_TRUE(harness->activateTarget());
  }

  // The history's length as the settings remember it ("<build>|<bytes>").
  std::optional<qint64> watermarkBytes() const {
    const QString value = harness->storedSettings()
                              .value(QString(settings_registry::migrationHistoryWatermark.name))
                              .toString();
    const qsizetype bar = value.lastIndexOf(u'|');
    if (bar < 0)
      return std::nullopt;
    bool ok = false;
    const qint64 bytes = value.mid(bar + 1).toLongLong(&ok);
    return ok ? std::optional(bytes) : std::nullopt;
  }

  void TearDown() override {
    if (HasFailure() && harness)
      std::fprintf(stderr, "--- Orvane's log ---\n%s\n", harness->log().constData());
  }

  std::unique_ptr<RoadHarness> harness;
};

struct SignalRow {
  const char* name;
  int signalNumber;
};

void PrintTo(const SignalRow& row, std::ostream* out) {
  *out << row.name;
}

class DictationSignalTest : public NothingLostTest,
                            public ::testing::WithParamInterface<SignalRow> {};

// The person is still speaking when the system asks the program to quit: the recording is
// stopped and kept with a record that it can be transcribed again from.
TEST_P(DictationSignalTest, AQuitWhileRecordingKeepsTheDictation) {
  startProgram(RoadSetup{});
  if (HasFatalFailure() || IsSkipped())
    return;
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());

  EXPECT_EQ(harness->endWith(GetParam().signalNumber), 0);

  const QList<HistoryRecord> history = harness->history();
  ASSERT_EQ(history.size(), 1) << harness->log().toStdString();
  const HistoryRecord& kept = history.first();
  EXPECT_EQ(kept.mode, RecordingMode::singleSpeaker);
  EXPECT_EQ(kept.meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(kept.meetingTranscriptionError, kInterrupted);
  EXPECT_EQ(harness->recordings(), QStringList{kept.audioFilePath});
  const std::optional<std::vector<short>> samples = wavSamples(kept.audioFilePath);
  ASSERT_TRUE(samples);
  // At least the speech the microphone heard.
  EXPECT_GE(qint64(samples->size()), qint64(zephSpeechPcm().size() / 2));
  EXPECT_EQ(harness->target().text(), std::nullopt);
  std::printf("[ kept ] %s: %.2f s recorded, %.2f s in the record\n", GetParam().name,
              double(samples->size()) / kSamplesPerSecond, kept.audioDurationSeconds);
}

INSTANTIATE_TEST_SUITE_P(Signals, DictationSignalTest,
                         ::testing::Values(SignalRow{"sigterm", SIGTERM},
                                           SignalRow{"sigint", SIGINT}),
                         [](const auto& info) { return std::string(info.param.name); });

// A quit right after a meeting's stop, while its transcription is still with the service: the
// service's answer comes after the quit closed the history, and nothing is written after it.
// The settings remember the history's length as the program left it, so the next start takes
// no second copy of a long history; the meeting is there, ready to be transcribed again.
TEST_F(NothingLostTest, AQuitRightAfterAMeetingStopLeavesOneBackupAndTheMeeting) {
  RoadSetup setup;
  setup.history = longHistory();
  setup.logLevel = QStringLiteral("FINE");
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_EQ(harness->historyBackups().size(), 1) << "the first start copies the history";
  harness->service().hold("POST", kJobs);

  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  QElapsedTimer meeting;
  meeting.start();
  pollUntil([&] { return meeting.hasExpired(kMeetingMs); });
  harness->chord(kMeetingModifier, kMeetingKey);
  // The transcription job is with the service.
  const std::shared_ptr<ServiceExchange> job = runTask(harness->service().takeHeld());

  ::kill(static_cast<pid_t>(harness->programPid()), SIGTERM);
  ASSERT_TRUE(pollUntil([&] { return harness->log().contains("disposing service client"); }))
      << harness->log().toStdString();
  job->respondJson(500, R"({"error": {"code": "internal_error", "message": "late"}})");
  EXPECT_EQ(harness->waitForEnd(), 0);

  const qint64 historyBytes = QFileInfo(harness->dataFile(QStringLiteral("history.json"))).size();
  EXPECT_EQ(watermarkBytes(), historyBytes) << "the settings know the history as it was left";
  const QList<HistoryRecord> left = harness->history();
  ASSERT_FALSE(left.isEmpty());
  EXPECT_TRUE(left.first().isMeeting());
  EXPECT_EQ(left.first().meetingTranscriptionStatus, MeetingTranscriptionStatus::transcribing)
      << "nothing written after the quit's flush";

  // The next start.
  const std::optional<QString> again = harness->startAgain();
  ASSERT_EQ(again, std::nullopt) << again->toStdString();
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
  EXPECT_EQ(harness->historyBackups().size(), 1)
      << harness->historyBackups().join(u' ').toStdString();
  EXPECT_EQ(harness->terminate(), 0);
  const QList<HistoryRecord> restarted = harness->history();
  ASSERT_EQ(restarted.size(), kLongHistoryRecords + 1);
  EXPECT_EQ(restarted.first().meetingTranscriptionStatus, MeetingTranscriptionStatus::failed);
  EXPECT_EQ(restarted.first().meetingTranscriptionError, kInterrupted);
  EXPECT_TRUE(QFileInfo::exists(restarted.first().audioFilePath));
}

// The trial behind the test above, as the quits of a person come: a quit at a random moment
// within 3 s of a meeting's stop, against a service whose transcription job runs a while (up
// to 3 s, looked at every 2 s), so that the quit meets the meeting's requests and writes at
// any of their steps. Not run by default (it takes half a minute a run); run it repeated:
//   --gtest_also_run_disabled_tests --gtest_filter='*Trial*' --gtest_repeat=45
TEST_F(NothingLostTest, DISABLED_TrialQuitWithinThreeSecondsOfAMeetingStop) {
  RoadSetup setup;
  setup.history = longHistory();
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const int jobMs = QRandomGenerator::global()->bounded(kTrialQuitWithinMs + 1);
  auto created = std::make_shared<QElapsedTimer>();
  const auto job = [created, jobMs](bool first) {
    if (first)
      created->start();
    const char* state = created->hasExpired(jobMs) ? "succeeded" : "running";
    return QByteArray(R"({"job_id": "j-e2e", "client_request_id": "r", "provider": "p",
                          "operation": "transcribe", "created_at": "2026-01-01T10:00:00Z",
                          "state": ")") +
           state + "\"}";
  };
  harness->service().route("POST", kJobs, [job](const std::shared_ptr<ServiceExchange>& exchange) {
    exchange->respondJson(201, job(true));
  });
  harness->service().route("GET", kJobs + QStringLiteral("/j-e2e"),
                           [job](const std::shared_ptr<ServiceExchange>& exchange) {
                             exchange->respondJson(200, job(false));
                           });
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  QElapsedTimer meeting;
  meeting.start();
  pollUntil([&] { return meeting.hasExpired(kMeetingMs); });
  harness->chord(kMeetingModifier, kMeetingKey);
  const qint64 delayMs = QRandomGenerator::global()->bounded(kTrialQuitWithinMs + 1);
  QElapsedTimer sinceStop;
  sinceStop.start();
  pollUntil([&] { return sinceStop.hasExpired(delayMs); });
  EXPECT_EQ(harness->terminate(), 0);

  const qint64 historyBytes = QFileInfo(harness->dataFile(QStringLiteral("history.json"))).size();
  const std::optional<qint64> watermark = watermarkBytes();
  const QList<HistoryRecord> left = harness->history();
  const std::optional<QString> again = harness->startAgain();
  ASSERT_EQ(again, std::nullopt) << again->toStdString();
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
  const QStringList backups = harness->historyBackups();
  EXPECT_EQ(harness->terminate(), 0);
  const QList<HistoryRecord> restarted = harness->history();

  const bool meetingKept = !restarted.isEmpty() && restarted.first().isMeeting() &&
                           QFileInfo::exists(restarted.first().audioFilePath);
  const QString leftAs = left.isEmpty() || !left.first().isMeeting()
                             ? QStringLiteral("without a record")
                             : toWireName(left.first().meetingTranscriptionStatus);
  std::printf(
      "[ trial ] quit %lld ms after the stop (job %d ms): watermark %s the history (%lld / %lld "
      "bytes), meeting left %s, %lld backup(s) after the restart, meeting %s\n",
      static_cast<long long>(delayMs), jobMs,
      watermark == historyBytes ? "matches" : "DIFFERS FROM",
      static_cast<long long>(watermark.value_or(-1)), static_cast<long long>(historyBytes),
      qPrintable(leftAs), static_cast<long long>(backups.size()), meetingKept ? "kept" : "LOST");
  EXPECT_EQ(watermark, historyBytes);
  EXPECT_EQ(backups.size(), 1);
  EXPECT_TRUE(meetingKept);
}

// How far a recording reaches, read from the microphone's markers against where the
// microphone was at the taps.
struct Reach {
  double tapsSeconds = 0;
  double fileSeconds = 0;
  double startAfterFirstTap = 0;  // seconds
  double endAfterSecondTap = 0;   // seconds
};

Reach reachOf(const MarkerSpan& span, qint64 firstTapBytes, qint64 secondTapBytes,
              qint64 fileSamples) {
  Reach reach;
  reach.tapsSeconds = double(secondTapBytes - firstTapBytes) / kBytesPerSecond;
  reach.fileSeconds = double(fileSamples) / kSamplesPerSecond;
  // From its end back: a live microphone's pipe may still hold a write or two from before the
  // recording, which would read as a start long before it.
  reach.startAfterFirstTap =
      double(span.endSample - fileSamples - firstTapBytes / 2) / kSamplesPerSecond;
  reach.endAfterSecondTap = double(span.endSample - secondTapBytes / 2) / kSamplesPerSecond;
  return reach;
}

void print(const char* what, const Reach& reach, double tailSeconds) {
  std::printf(
      "[ reach ] %s: taps %.3f s + tail %.3f s = %.3f s; file %.3f s (%+.3f s); starts %.3f s "
      "after the first tap, ends %+.3f s from the second tap\n",
      what, reach.tapsSeconds, tailSeconds, reach.tapsSeconds + tailSeconds, reach.fileSeconds,
      reach.fileSeconds - reach.tapsSeconds - tailSeconds, reach.startAfterFirstTap,
      reach.endAfterSecondTap);
}

// The dictation's recording holds everything the microphone heard up to the stop tap and the
// tail after it: the record stream is read to its end before it closes.
TEST_F(NothingLostTest, ADictationRecordingReachesPastTheStopTapByItsTail) {
  RoadSetup setup;
  setup.microphoneMarkers = true;
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const qint64 firstTap = harness->microphonePosition();
  harness->tap(kDictationKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  QElapsedTimer speaking;
  speaking.start();
  pollUntil([&] { return speaking.hasExpired(kDictationMs); });
  const qint64 secondTap = harness->microphonePosition();
  harness->tap(kDictationKey);
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();

  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  const std::optional<MarkerSpan> span = markerSpan(*samples, firstTap / 2, secondTap / 2);
  ASSERT_TRUE(span);
  const Reach reach = reachOf(*span, firstTap, secondTap, qint64(samples->size()));
  print("dictation", reach, kDictationTailMs / 1000.0);
  EXPECT_GE(span->endSample,
            secondTap / 2 + kDictationTailMs * kSamplesPerSecond / 1000 - kFeederBlockSamples);
  EXPECT_EQ(harness->terminate(), 0);
}

// A meeting's microphone recording holds everything up to the stop tap.
TEST_F(NothingLostTest, AMeetingRecordingReachesTheStopTap) {
  RoadSetup setup;
  setup.microphoneMarkers = true;
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const qint64 firstTap = harness->microphonePosition();
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  QElapsedTimer meeting;
  meeting.start();
  pollUntil([&] { return meeting.hasExpired(kMeetingMs); });
  const qint64 secondTap = harness->microphonePosition();
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();

  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  const std::optional<MarkerSpan> span = markerSpan(*samples, firstTap / 2, secondTap / 2);
  ASSERT_TRUE(span);
  const Reach reach = reachOf(*span, firstTap, secondTap, qint64(samples->size()));
  print("meeting microphone", reach, 0);
  EXPECT_GE(span->endSample, secondTap / 2 - kFeederBlockSamples);
  EXPECT_EQ(harness->terminate(), 0);
}

// What the computer plays during a meeting, recorded from the sink's monitor, against the
// taps; the player's markers are timed from when the server began playing them, which is known
// only roughly (a player's start), so this is measured and printed, not judged.
TEST_F(NothingLostTest, AMeetingRecordsWhatTheComputerPlaysUpToTheStop) {
  RoadSetup setup;
  setup.systemAudioOptIn = true;
  startProgram(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_TRUE(harness->play(markerSamples(int(kMarkerLoopBlocks / 100))));
  QElapsedTimer played;
  played.start();
  harness->chord(kMeetingModifier, kMeetingKey);
  const qint64 firstTapMs = played.elapsed();
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  pollUntil([&] { return played.hasExpired(firstTapMs + kMeetingMs); });
  const qint64 secondTapMs = played.elapsed();
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();

  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  const std::optional<MarkerSpan> span = markerSpan(*samples, firstTapMs * kSamplesPerSecond / 1000,
                                                    secondTapMs * kSamplesPerSecond / 1000);
  ASSERT_TRUE(span) << "the computer's sound is not in the recording";
  Reach reach;
  reach.tapsSeconds = double(secondTapMs - firstTapMs) / 1000;
  reach.fileSeconds = double(samples->size()) / kSamplesPerSecond;
  reach.startAfterFirstTap = double(span->firstSample) / kSamplesPerSecond - firstTapMs / 1000.0;
  reach.endAfterSecondTap = double(span->endSample) / kSamplesPerSecond - secondTapMs / 1000.0;
  print("meeting system audio", reach, 0);
  std::printf("[ reach ] meeting system audio: %.3f s of it in the recording\n",
              double(span->endSample - span->firstSample) / kSamplesPerSecond);
  EXPECT_EQ(harness->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
