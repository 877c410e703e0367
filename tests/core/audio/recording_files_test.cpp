/*
 * Pins down the rules for recording files: how they are named and recognised, which of them may be
 * purged, and which recordings are too short or too empty to keep. Naming runs against a real
 * temporary folder, because the next free name depends on what is already there. Parsing, purging
 * and the duration rules work on values alone, with times derived from the fixed instant kT
 * instead of the clock. Names, log lines and translation keys are compared literally, so a change
 * of wording fails here.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/audio/audio_discard_reason.h"
#include "core/src/audio/audio_duration_policy.h"
#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/audio_recording_retention.h"
#include "core/src/audio/empty_recording_policy.h"
#include "core/src/util/state_exception.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using Files = AudioRecordingFiles;
using Retention = AudioRecordingRetention;

// A whole number of milliseconds, so that the names below carry exactly these digits and the tests
// can add smaller parts on purpose.
constexpr Instant kT = instantFromMicros(1718000000000'000);

// Creates an empty file. A failed ASSERT leaves only this helper; the calling test goes on.
void touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(AudioRecordingFilesTest, NamesSayModeMergeTimeAndFormat) {
  QTemporaryDir dir;
  // The folder stays empty throughout this test: pathFor proposes a path and creates nothing,
  // which is why the same name can come back in several checks.
  const auto name = [&](AudioFileFormat f, RecordingMode m, Instant t, bool merged = false) {
    return QFileInfo(Files::pathFor(dir.path(), f, m, t, merged)).fileName();
  };
  EXPECT_EQ(name(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, kT),
            "singleSpeaker-1718000000000.wav");
  EXPECT_EQ(name(AudioFileFormat::flacMono16k, RecordingMode::multiSpeaker, kT),
            "multiSpeaker-1718000000000.flac");
  EXPECT_EQ(name(AudioFileFormat::wavPcm16Mono16k, RecordingMode::multiSpeaker, kT + 12345ms, true),
            "multiSpeaker-merged-1718000012345.wav");
  // Microseconds below the millisecond are dropped toward the past, also before the epoch.
  EXPECT_EQ(name(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, kT + 999us),
            "singleSpeaker-1718000000000.wav");
  // One microsecond before the epoch is -0.001 ms, which goes down to -1; cutting toward zero
  // would give 0.
  EXPECT_EQ(
      name(AudioFileFormat::wavPcm16Mono16k, RecordingMode::singleSpeaker, instantFromMicros(-1)),
      "singleSpeaker--1.wav");
  EXPECT_EQ(Files::pathFor(dir.path(), AudioFileFormat::wavPcm16Mono16k,
                           RecordingMode::singleSpeaker, kT),
            QDir(dir.path()).filePath("singleSpeaker-1718000000000.wav"));
}

// Each call asks for the same instant, so only the files put into the folder in between move the
// answer on.
TEST(AudioRecordingFilesTest, TakenNamesMoveOnByAMillisecond) {
  QTemporaryDir dir;
  const auto next = [&] {
    return Files::pathFor(dir.path(), AudioFileFormat::wavPcm16Mono16k,
                          RecordingMode::singleSpeaker, kT);
  };
  const QString first = next();
  touch(first);
  const QString second = next();
  EXPECT_TRUE(second.endsWith("singleSpeaker-1718000000001.wav"));
  // A dangling link holds its name too.
  ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), second));
  // QFile::exists follows links and would call the dangling name free, so the search has to notice
  // the link itself.
  EXPECT_TRUE(next().endsWith("singleSpeaker-1718000000002.wav"));

  // With the file at 0 and the link at 1, this loop fills 2 to 999: all thousand milliseconds from
  // kT on are taken, and the search must give up instead of going on to the next one.
  for (int i = 2; i < 1000; ++i)
    touch(dir.filePath(QStringLiteral("singleSpeaker-%1.wav").arg(1718000000000 + i)));
  // Caught by hand because the message is checked too; ADD_FAILURE reports a call that returns
  // normally.
  try {
    next();
    ADD_FAILURE();
  } catch (const StateException& e) {
    EXPECT_EQ(e.message(), "no free recording filename in " + dir.path() + " for singleSpeaker");
  }
  // Another mode or format is unaffected.
  EXPECT_NO_THROW(
      Files::pathFor(dir.path(), AudioFileFormat::flacMono16k, RecordingMode::singleSpeaker, kT));
}

TEST(AudioRecordingFilesTest, ParsesOnlyRecordingNames) {
  using F = AudioFileFormat;
  using M = RecordingMode;
  struct Case {
    QString path;
    std::optional<AudioRecordingFileName> expected;
  };
  // The extension may be in any of the cases tried, the mode prefix may not. The number may be
  // hexadecimal or carry a plus sign, and 8640000000000000 is the last one accepted. A negative
  // number is refused, so a name that pathFor builds for a time before the epoch does not parse
  // back. Capture names are not parsed here; isCaptureRecording recognises them.
  const std::vector<Case> cases = {
      {"/r/singleSpeaker-1718000000000.wav",
       AudioRecordingFileName{M::singleSpeaker, F::wavPcm16Mono16k}},
      {"multiSpeaker-merged-1718000000000.FLAC",
       AudioRecordingFileName{M::multiSpeaker, F::flacMono16k}},
      {"multiSpeaker-0.Wav", AudioRecordingFileName{M::multiSpeaker, F::wavPcm16Mono16k}},
      {"singleSpeaker-0x1F.wav", AudioRecordingFileName{M::singleSpeaker, F::wavPcm16Mono16k}},
      {"singleSpeaker-+7.wav", AudioRecordingFileName{M::singleSpeaker, F::wavPcm16Mono16k}},
      {"singleSpeaker-8640000000000000.wav",
       AudioRecordingFileName{M::singleSpeaker, F::wavPcm16Mono16k}},
      {"singleSpeaker-8640000000000001.wav", std::nullopt},
      {"singleSpeaker-99999999999999999999999.wav", std::nullopt},
      {"multiSpeaker-mixed-1718000000000.wav", std::nullopt},
      {"SingleSpeaker-1.wav", std::nullopt},
      {"singleSpeaker-1.mp3", std::nullopt},
      {"singleSpeaker--1.wav", std::nullopt},
      {"singleSpeaker-1", std::nullopt},
      {"singleSpeaker-.wav", std::nullopt},
      {"singleSpeaker-0x.wav", std::nullopt},
      {"singleSpeaker-12a.wav", std::nullopt},
      {"singleSpeaker-merged-1-2.wav", std::nullopt},
      {"capture-0b6c1f1e-6a1f-4c55-9f1a-0123456789ab.wav", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Files::parse(c.path), c.expected) << c.path.toStdString();
  // Takes the bare extension without its dot; "wave" shows that a longer word beginning with "wav"
  // does not match.
  EXPECT_EQ(Files::formatForExtension("FLAC"), AudioFileFormat::flacMono16k);
  EXPECT_EQ(Files::formatForExtension("wave"), std::nullopt);
}

// Two age rules are at work: single-speaker and capture files may go once they were last written
// before this run began, multi-speaker files only when they are more than seven days old. A
// referenced file stays whatever its age.
TEST(AudioRecordingRetentionTest, SelectsWhatNoRunAndNoRecordNeeds) {
  const Instant started = kT;
  // An hour after the start, so the week's limit lies at kT minus 6 days 23 hours, well before
  // this run.
  const Instant now = kT + 1h;
  const QString folder = QStringLiteral("/data/recordings/");
  const auto at = [&](const QString& name, Instant modified) {
    return AudioRecordingCandidate{folder + name, modified};
  };
  // Both limits are exclusive: a file modified exactly at the start stays, and so does one exactly
  // seven days old. A second beyond either makes the file purgeable.
  const std::vector<AudioRecordingCandidate> candidates = {
      at("singleSpeaker-1.wav", started - 1s),                                // earlier run
      at("singleSpeaker-2.wav", started),                                     // this run
      at("singleSpeaker-3.wav", started - 1s),                                // referenced
      at("capture-0b6c1f1e-6a1f-4c55-9f1a-0123456789ab.wav", started - 1s),   // earlier run
      at("capture-0B6C1F1E-6A1F-4C55-9F1A-0123456789AB.wav", started - 48h),  // not our name
      at("multiSpeaker-4.wav", now - std::chrono::days(7)),                   // exactly a week
      at("multiSpeaker-merged-5.flac", now - std::chrono::days(7) - 1s),      // older
      at("multiSpeaker-6.wav", now - std::chrono::days(30)),                  // referenced
      at("notes.txt", started - 48h),
  };
  // The detours through ".." and "." must still match the plain candidate paths, or recordings in
  // use would be purged. The empty entry must protect nothing and break nothing.
  const QStringList referenced = {"/data/recordings/../recordings/singleSpeaker-3.wav",
                                  "/data/./recordings/multiSpeaker-6.wav", ""};
  const auto selected = Retention::selectPurgeable(candidates, started, now, referenced);
  // Indices 0, 3 and 6 in the order of the input. The text file stays although it is 48 hours
  // older than the run, since its name is no recording's.
  EXPECT_EQ(selected, (std::vector{candidates[0], candidates[3], candidates[6]}));
  // The folder before the name is ignored, but the name must match to its end, so the .tmp file is
  // refused.
  EXPECT_TRUE(Retention::isCaptureRecording("/x/capture-0b6c1f1e-6a1f-4c55-9f1a-0123456789ab.wav"));
  EXPECT_FALSE(
      Retention::isCaptureRecording("capture-0b6c1f1e-6a1f-4c55-9f1a-0123456789ab.wav.tmp"));
}

// The minimum lengths are inclusive: 400 ms for a single speaker and for a segment, 5 s for a
// meeting, each tested one millisecond below and exactly at the limit.
TEST(AudioDurationRulesTest, LongEnoughAndDiscardNotices) {
  EXPECT_FALSE(AudioDurationPolicy::isLongEnough(399ms, RecordingMode::singleSpeaker));
  EXPECT_TRUE(AudioDurationPolicy::isLongEnough(400ms, RecordingMode::singleSpeaker));
  EXPECT_FALSE(AudioDurationPolicy::isLongEnough(4999ms, RecordingMode::multiSpeaker));
  EXPECT_TRUE(AudioDurationPolicy::isLongEnough(5s, RecordingMode::multiSpeaker));
  EXPECT_FALSE(AudioDurationPolicy::isSegmentUsable(399ms));
  EXPECT_TRUE(AudioDurationPolicy::isSegmentUsable(400ms));

  EXPECT_EQ(logLine(AudioDiscardReason::meetingTooShort, 3200ms),
            "Lumeth MeetingDiscarded reason=recording_too_short, audio=3.20s");
  // Seconds are written with two decimals: 1234 ms reads 1.23.
  EXPECT_EQ(logLine(AudioDiscardReason::voiceInputTooShort, 1234ms),
            "Lumeth VoiceInputNoSpeech reason=recording_too_short, audio=1.23s");
  // A voice input that is too short is logged but shows no toast, so each part of the toast is
  // absent.
  EXPECT_EQ(toastTitleKey(AudioDiscardReason::voiceInputTooShort), std::nullopt);
  EXPECT_EQ(toastMessageKey(AudioDiscardReason::voiceInputTooShort), std::nullopt);
  EXPECT_EQ(toastMessageArgs(AudioDiscardReason::voiceInputTooShort), std::nullopt);
  EXPECT_EQ(toastAutoDismiss(AudioDiscardReason::voiceInputTooShort), std::nullopt);
  EXPECT_EQ(toastTitleKey(AudioDiscardReason::meetingTooShort), "uiRecordingIgnored");
  EXPECT_EQ(toastMessageKey(AudioDiscardReason::meetingTooShort),
            "uiMeetingsShorterThanDSecondsArenTTranscribed");
  // The number shown to the user is the 5 s minimum that isLongEnough applies above; the two have
  // to change together.
  EXPECT_EQ(toastMessageArgs(AudioDiscardReason::meetingTooShort),
            (LocalizedArgs{{"minimumSeconds", LocalizedArg(qint64{5})}}));
  EXPECT_EQ(toastAutoDismiss(AudioDiscardReason::meetingTooShort), Duration(5s));

  // Only a known count of zero with the flag unset discards a meeting. An unknown count keeps it,
  // so missing information never costs a recording here.
  EXPECT_TRUE(EmptyRecordingPolicy::discardsMeeting(0, false));
  EXPECT_FALSE(EmptyRecordingPolicy::discardsMeeting(0, true));
  EXPECT_FALSE(EmptyRecordingPolicy::discardsMeeting(std::nullopt, false));
  EXPECT_FALSE(EmptyRecordingPolicy::discardsMeeting(1, false));
  EXPECT_EQ(EmptyRecordingPolicy::logLine(0ms),
            "Lumeth MeetingDiscarded reason=empty_recording, audio=0.00s");
}

}  // namespace
}  // namespace orvane
