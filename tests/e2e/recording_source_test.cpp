// A recording follows its microphone, through the whole program as a user has it (bin/Orvane on
// a private X server with a window manager, D-Bus with a keyring, PulseAudio fed through a pipe
// source, the service double): the microphone a dictation or a meeting records from is
// unplugged while the person speaks, with another microphone there or only the monitor of the
// speakers; and, signed out, the sound server dies under a dictation.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <cstdio>

#include "core/src/history/history_record.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/e2e/wav_samples.h"
#include "tests/support/run_task.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr qint64 kSamplesPerSecond = 16000;
// When the microphone is pulled out: into a dictation, and into a meeting (past the five
// seconds a meeting must have to be kept).
constexpr qint64 kDictationUnplugMs = 2500;
constexpr qint64 kMeetingUnplugMs = 7000;
// When the person stops a recording that went on (from the other microphone, or, unnoticed,
// from the speakers' monitor).
constexpr qint64 kDictationStopMs = 7300;
constexpr qint64 kMeetingStopMs = 12000;
// What the second microphone is called in the sound settings.
const QString kSecondMicrophone = QStringLiteral("Desk Microphone");

double seconds(qint64 samples) {
  return double(samples) / kSamplesPerSecond;
}

class RecordingSourceTest : public RoadFixture {
 protected:
  void launch(RoadSetup setup) {
    prepareHarness(std::move(setup));
    if (HasFatalFailure() || IsSkipped())
      return;
    const std::optional<QString> failure = harness->startReadyForKeys();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  }
  void startRecording(bool meeting) {
    if (meeting)
      harness->chord(kMeetingModifier, kMeetingKey);
    else
      harness->tap(kDictationKey);
  }
  QByteArray logSince(qsizetype from) { return harness->log().mid(from); }
};

struct UnplugRow {
  const char* name;
  bool meeting;
  // Another microphone is there to take the recording; otherwise only the speakers' monitor.
  bool anotherMicrophone;
  const char* language;
  const char* appearance;
};

void PrintTo(const UnplugRow& row, std::ostream* out) {
  *out << row.name;
}

class UnplugTest : public RecordingSourceTest, public ::testing::WithParamInterface<UnplugRow> {};

// The microphone is pulled out while the person speaks. With another microphone the recording
// goes on from it and says so; with none it ends at once, keeps what was said and says why: what
// the speakers play never joins it.
TEST_P(UnplugTest, FollowsAnotherMicrophoneOrEndsKeepingWhatWasSaid) {
  const UnplugRow& row = GetParam();
  RoadSetup setup;
  setup.language = QString::fromLatin1(row.language);
  setup.appearance = QString::fromLatin1(row.appearance);
  launch(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  if (row.anotherMicrophone) {
    ASSERT_TRUE(harness->addMicrophone(kSecondMicrophone));
  }
  // The speakers play meanwhile: a recording moved to their monitor would take it in.
  ASSERT_TRUE(harness->playTone(30));
  startRecording(row.meeting);
  QElapsedTimer recording;
  recording.start();
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  const qint64 unplugAfterMs = row.meeting ? kMeetingUnplugMs : kDictationUnplugMs;
  pollUntil([&] { return recording.hasExpired(unplugAfterMs); });
  const qsizetype logAtUnplug = harness->log().size();
  ASSERT_TRUE(harness->unplugMicrophone());
  const qint64 unpluggedAtMs = recording.elapsed();

  const qint64 stopAtMs = row.meeting ? kMeetingStopMs : kDictationStopMs;
  // The program ends the recording itself, or the person stops it.
  const bool endedByProgram =
      pollUntil(
          [&] {
            return logSince(logAtUnplug).contains("recording ended by the capture") ||
                   recording.hasExpired(stopAtMs - 1000);
          },
          60'000) &&
      logSince(logAtUnplug).contains("recording ended by the capture");
  harness->screenshot(QStringLiteral("recording-source-%1-capsule").arg(row.name), false);
  pollUntil([&] { return recording.hasExpired(stopAtMs); });
  qint64 stoppedAtMs = -1;
  if (!endedByProgram) {
    harness->screenshot(QStringLiteral("recording-source-%1-capsule-before-stop").arg(row.name),
                        false);
    startRecording(row.meeting);
    stoppedAtMs = recording.elapsed();
  }
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }, 60'000))
      << harness->log().toStdString();
  harness->screenshot(QStringLiteral("recording-source-%1-told").arg(row.name), false);
  const HistoryRecord record = harness->history().first();
  const std::optional<std::vector<short>> samples = wavSamples(record.audioFilePath);
  ASSERT_TRUE(samples);
  const bool followed = logSince(logAtUnplug).contains("records from another microphone");
  std::printf(
      "[ unplug ] %s: unplugged %.2f s in; %s; audio %.2f s, record says %.2f s; followed "
      "another microphone: %s\n",
      row.name, unpluggedAtMs / 1000.0,
      endedByProgram ? "ended by the program"
                     : qPrintable(QStringLiteral("stopped by the person %1 s in")
                                      .arg(stoppedAtMs / 1000.0, 0, 'f', 2)),
      seconds(qint64(samples->size())), record.audioDurationSeconds, followed ? "yes" : "no");

  EXPECT_NEAR(record.audioDurationSeconds, seconds(qint64(samples->size())), 0.1);
  if (row.anotherMicrophone) {
    EXPECT_FALSE(endedByProgram);
    EXPECT_TRUE(followed) << logSince(logAtUnplug).toStdString();
    // Everything up to the stop: the time before the unplug and the time after it.
    EXPECT_GT(seconds(qint64(samples->size())), unpluggedAtMs / 1000.0 + 1.0);
  } else {
    EXPECT_TRUE(endedByProgram) << logSince(logAtUnplug).toStdString();
    // What the microphone heard (the pipe source hands over what its FIFO held at the start),
    // not the speakers from then on until the stop.
    EXPECT_LT(seconds(qint64(samples->size())), (stopAtMs - 2000) / 1000.0);
  }
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow());
  harness->screenshot(QStringLiteral("recording-source-%1-window").arg(row.name));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Unplugs, UnplugTest,
    ::testing::Values(UnplugRow{"dictation_other_mic_en", false, true, "en", "light"},
                      UnplugRow{"dictation_other_mic_zh", false, true, "zh-Hans", "dark"},
                      UnplugRow{"dictation_no_mic_en", false, false, "en", "light"},
                      UnplugRow{"dictation_no_mic_zh", false, false, "zh-Hans", "dark"},
                      UnplugRow{"meeting_other_mic_en", true, true, "en", "dark"},
                      UnplugRow{"meeting_other_mic_zh", true, true, "zh-Hans", "light"},
                      UnplugRow{"meeting_no_mic_en", true, false, "en", "dark"},
                      UnplugRow{"meeting_no_mic_zh", true, false, "zh-Hans", "light"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- signed out, the sound server dies ----

class SignedOutLossTest : public RecordingSourceTest,
                          public ::testing::WithParamInterface<const char*> {};

// Signed out, the sound server dies under a dictation: the person reads first that the
// microphone stopped and the recording is kept, then that they need to sign in; the window says
// both.
TEST_P(SignedOutLossTest, SaysTheLossFirstThenWhatElseFailed) {
  RoadSetup setup;
  setup.language = QString::fromLatin1(GetParam());
  setup.appearance = setup.language == u"en" ? QStringLiteral("light") : QStringLiteral("dark");
  setup.signedIn = false;
  launch(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  refuseDictationSignedOut(harness->service());
  const QString name = QStringLiteral("recording-source-signed-out-%1").arg(GetParam());
  startRecording(false);
  QElapsedTimer recording;
  recording.start();
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  pollUntil([&] { return recording.hasExpired(kDictationUnplugMs); });
  const qsizetype logAtLoss = harness->log().size();
  ASSERT_TRUE(harness->killSoundServer());
  ASSERT_TRUE(pollUntil([&] {
    return logSince(logAtLoss).contains("recording ended by the capture");
  })) << logSince(logAtLoss).toStdString();
  harness->screenshot(name + QStringLiteral("-first"), false);
  ASSERT_TRUE(pollUntil([&] {
    return logSince(logAtLoss).contains("overlay shows a failure: errorNotSignedIn");
  })) << logSince(logAtLoss).toStdString();
  harness->screenshot(name + QStringLiteral("-then"), false);
  const QByteArray told = logSince(logAtLoss);
  const qsizetype lossAt = told.indexOf("overlay shows a notice: recordingMicrophoneStoppedKept");
  const qsizetype failureAt = told.indexOf("overlay shows a failure: errorNotSignedIn");
  std::printf("[ signed out ] %s: loss notice at %lld, sign-in failure at %lld of the log\n",
              GetParam(), static_cast<long long>(lossAt), static_cast<long long>(failureAt));
  EXPECT_GE(lossAt, 0) << told.toStdString();
  EXPECT_LT(lossAt, failureAt);
  // No failure replaced the loss in between.
  EXPECT_FALSE(told.mid(lossAt, failureAt - lossAt).contains("overlay shows a failure"))
      << told.toStdString();
  ASSERT_TRUE(pollUntil([&] { return harness->history().size() == 1; }))
      << harness->log().toStdString();
  ASSERT_TRUE(harness->reopen());
  ASSERT_TRUE(harness->shownMainWindow());
  harness->screenshot(name + QStringLiteral("-window"));
  EXPECT_EQ(harness->terminate(), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, SignedOutLossTest, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param[0] == 'e' ? "en" : "zh");
                         });

}  // namespace
}  // namespace orvane::test::e2e
