// Meeting recordings an earlier run left without a record, started over by the whole program
// (bin/Orvane of the build tree on a private X server with a window manager, PulseAudio, D-Bus
// and the service double): a merged meeting, named when its mix was made at the meeting's end,
// and a meeting whose clock was set back while it recorded. Each comes back as a meeting record
// and the start's sweep keeps it, although both are eight days old. So do dictations of ten
// minutes, written by the program's own recording writer and cut off as a kill leaves them, while
// the clock was set back by 0, 3, 7 or 12 minutes (the start in the name against the last
// write): each comes back as a dictation record of its whole length; a sparse fake under a zero
// header, which no recording of the program can have left, gets no record and is not deleted
// either. The tests print what a person would count ("[ trial ]" lines) and show the History
// page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/audio/wav_mixer.h"
#include "core/src/util/wav_file_writer.h"
#include "core/src/util/wav_format.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr int kMeetingSeconds = 600;
constexpr qint64 kSampleRate = 16000;

// `seconds` of a tone at `hertz`, as a recording's WAV file holds it.
QByteArray toneWav(int seconds, double hertz, double amplitude) {
  const qint64 frames = seconds * kSampleRate;
  QByteArray bytes = buildWavHeader(kRecordingWavFormat, std::uint64_t(frames) * 2);
  bytes.reserve(bytes.size() + frames * 2);
  for (qint64 i = 0; i < frames; ++i) {
    const auto sample = static_cast<qint16>(
        std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * hertz * double(i) / kSampleRate)));
    bytes.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
  }
  return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool setModified(const QString& path, const QDateTime& at) {
  QFile file(path);
  return file.open(QIODevice::ReadWrite) && file.setFileTime(at, QFileDevice::FileModificationTime);
}

constexpr int kDictationSeconds = 600;
// What the capture hands the writer at a time: 100 ms of samples.
constexpr qint64 kDeliveryBytes = 3200;
// The sparse fake: 2 GiB of nothing.
constexpr qint64 kFakeBytes = qint64(2) << 30;

// Ten minutes of a tone at `hertz` through the program's recording writer, as its file holds them
// when a kill ends the program at the recording's end: the header declares all but the samples
// since its last refresh. Empty when it could not be written.
QByteArray killedRecording(const QString& scratch, double hertz) {
  WavFileWriter writer = WavFileWriter::create(scratch);
  const QByteArray samples = toneWav(kDictationSeconds, hertz, 0.3).mid(kWavHeaderBytes);
  for (qsizetype at = 0; at < samples.size(); at += kDeliveryBytes)
    writer.write(samples.mid(at, kDeliveryBytes));
  QFile file(scratch);
  const QByteArray left = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  writer.close();
  return left;
}

// The name the capture gives a dictation that starts at `start`.
QString dictationName(const QDateTime& start) {
  return QFileInfo(AudioRecordingFiles::pathFor(QDir::tempPath(), AudioFileFormat::wavPcm16Mono16k,
                                                RecordingMode::singleSpeaker,
                                                instantFromDateTime(start)))
      .fileName();
}

struct Look {
  const char* language;
  const char* appearance;
};

void PrintTo(const Look& look, std::ostream* out) {
  *out << look.language << '-' << look.appearance;
}

class MeetingRecoveryRoadTest : public RoadFixture, public ::testing::WithParamInterface<Look> {
 protected:
  bool chinese() const { return QString::fromLatin1(GetParam().language) == u"zh-Hans"; }
  QString shotName(const char* road) const {
    return QString::fromLatin1(road) + QStringLiteral("-history") +
           (chinese() ? QStringLiteral("-zh-") : QStringLiteral("-en-")) +
           QString::fromLatin1(GetParam().appearance);
  }

  // The harness of a person who set up the row's language and appearance.
  void prepareLook() {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = QString::fromLatin1(GetParam().language);
    setup.appearance = QString::fromLatin1(GetParam().appearance);
    prepareHarness(setup);
  }

  // A dictation of an earlier run, last written `ended`, too short to keep: the sweep deletes it
  // after the recovery, and after every other recording, whose names come first, so once it is
  // gone both have run. Stored first, so that the folder is made as the program makes it.
  QString storeMarker(const QDateTime& ended) {
    const QString marker =
        harness->storeRecording(QStringLiteral("singleSpeaker-9000000000000.wav"),
                                buildWavHeader(kRecordingWavFormat, 3200) + QByteArray(3200, '\0'));
    EXPECT_FALSE(marker.isEmpty());
    EXPECT_TRUE(setModified(marker, ended));
    return marker;
  }

  // Starts the program, waits until the sweep took `marker`, shows the History page ("<road>-
  // history-…") and quits.
  void startAndShowHistory(const QString& marker, const char* road) {
    const std::optional<QString> failure = harness->start();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
    ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
    EXPECT_TRUE(
        harness->clickNamed(chinese() ? QStringLiteral("历史") : QStringLiteral("History")));
    harness->screenshot(shotName(road));
    ASSERT_EQ(harness->terminate(), 0);
  }
};

// What the start made of one seeded recording.
struct Outcome {
  int records = 0;
  double seconds = 0;
  bool meeting = false;
  bool fileKept = false;
};

Outcome outcomeOf(const QList<HistoryRecord>& history, const QString& path) {
  Outcome outcome;
  for (const HistoryRecord& record : history) {
    if (record.audioFilePath != path)
      continue;
    ++outcome.records;
    outcome.seconds = record.audioDurationSeconds;
    outcome.meeting = record.mode == RecordingMode::multiSpeaker;
  }
  outcome.fileKept = QFile::exists(path);
  return outcome;
}

TEST_P(MeetingRecoveryRoadTest, MeetingsWithoutTheirRecordComeBackAndAreKept) {
  prepareLook();
  if (HasFatalFailure() || IsSkipped())
    return;
  const QDateTime ended = QDateTime::currentDateTimeUtc().addDays(-8);
  const QString marker = storeMarker(ended);

  // Ten minutes of microphone and of system audio mixed by the program's own mixer into the
  // file the capture names when the meeting ends.
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString mic = scratch.filePath(QStringLiteral("mic.wav"));
  const QString system = scratch.filePath(QStringLiteral("system.wav"));
  ASSERT_TRUE(writeFile(mic, toneWav(kMeetingSeconds, 220.0, 0.3)));
  ASSERT_TRUE(writeFile(system, toneWav(kMeetingSeconds, 440.0, 0.3)));
  const QString mergedName =
      QFileInfo(AudioRecordingFiles::pathFor(scratch.path(), AudioFileFormat::wavPcm16Mono16k,
                                             RecordingMode::multiSpeaker,
                                             instantFromDateTime(ended.addSecs(-2)), true))
          .fileName();
  const QString mixed = scratch.filePath(mergedName);
  mixWavFilesSync(mixed, mic, system);
  QFile mixedFile(mixed);
  ASSERT_TRUE(mixedFile.open(QIODevice::ReadOnly));
  const QString merged = harness->storeRecording(mergedName, mixedFile.readAll());
  mixedFile.close();
  ASSERT_FALSE(merged.isEmpty());
  ASSERT_TRUE(setModified(merged, ended));

  // Ten minutes recorded while the clock went back an hour: its name is stamped after its last
  // change.
  const QString clockBack = harness->storeRecording(
      QStringLiteral("multiSpeaker-") + QString::number(ended.addSecs(3000).toMSecsSinceEpoch()) +
          QStringLiteral(".wav"),
      toneWav(kMeetingSeconds, 330.0, 0.3));
  ASSERT_FALSE(clockBack.isEmpty());
  ASSERT_TRUE(setModified(clockBack, ended));

  startAndShowHistory(marker, "meeting-recovery");
  if (HasFatalFailure())
    return;
  const QByteArray log = harness->log();
  const QList<HistoryRecord> history = harness->history();
  const Outcome mergedOutcome = outcomeOf(history, merged);
  const Outcome clockBackOutcome = outcomeOf(history, clockBack);

  const auto print = [&](const char* what, const Outcome& outcome) {
    std::printf(
        "[ trial ] %s (%s, %s): records made by the recovery=%d (%.2f s, meeting=%d), file "
        "after the sweep=%s\n",
        what, GetParam().language, GetParam().appearance, outcome.records, outcome.seconds,
        int(outcome.meeting), outcome.fileKept ? "kept" : "deleted");
  };
  print("merged 600-second meeting without a record, 8 days old", mergedOutcome);
  print("600-second meeting whose clock went back an hour, 8 days old", clockBackOutcome);

  for (const Outcome& outcome : {mergedOutcome, clockBackOutcome}) {
    EXPECT_EQ(outcome.records, 1);
    EXPECT_TRUE(outcome.meeting);
    EXPECT_DOUBLE_EQ(outcome.seconds, double(kMeetingSeconds));
    EXPECT_TRUE(outcome.fileKept);
  }
  EXPECT_EQ(log.count("Lumeth MeetingRecovered reason=no_record, audio=600.00s"), 2) << log.data();
}

INSTANTIATE_TEST_SUITE_P(Looks, MeetingRecoveryRoadTest,
                         ::testing::Values(Look{"en", "light"}, Look{"en", "dark"},
                                           Look{"zh-Hans", "light"}, Look{"zh-Hans", "dark"}),
                         [](const auto& info) {
                           return std::string(info.param.language[0] == 'z' ? "zh" : "en") + "_" +
                                  info.param.appearance;
                         });

// Dictations of the same start rules, on the same road.
class DictationRecoveryRoadTest : public MeetingRecoveryRoadTest {};

TEST_P(DictationRecoveryRoadTest, DictationsWithoutTheirRecordComeBackWhateverTheClockDid) {
  prepareLook();
  if (HasFatalFailure() || IsSkipped())
    return;
  const QDateTime ended = QDateTime::currentDateTimeUtc().addDays(-8);
  const QString marker = storeMarker(ended);

  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  // Ten minutes recorded while the clock went back this many minutes: the name's start is that
  // much less than ten minutes before the last write.
  const int setBackMinutes[] = {0, 3, 7, 12};
  std::vector<QString> dictations;
  for (const int minutes : setBackMinutes) {
    const QByteArray bytes = killedRecording(scratch.filePath(QStringLiteral("dictation.wav")),
                                             220.0 + 110.0 * double(dictations.size()));
    ASSERT_GT(bytes.size(), kDictationSeconds * kSampleRate * 2);
    const QString path = harness->storeRecording(
        dictationName(ended.addSecs(-kDictationSeconds + minutes * 60)), bytes);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(setModified(path, ended));
    dictations.push_back(path);
  }
  // 2 GiB of nothing under a zero header, named as a dictation four minutes before its end.
  const QString fake = harness->storeRecording(dictationName(ended.addSecs(-240)),
                                               buildWavHeader(kRecordingWavFormat, 0));
  ASSERT_TRUE(std::find(dictations.begin(), dictations.end(), fake) == dictations.end());
  ASSERT_FALSE(fake.isEmpty());
  {
    QFile file(fake);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.resize(kWavHeaderBytes + kFakeBytes));  // sparse
  }
  ASSERT_TRUE(setModified(fake, ended));

  startAndShowHistory(marker, "dictation-recovery");
  if (HasFatalFailure())
    return;
  const QByteArray log = harness->log();
  const QList<HistoryRecord> history = harness->history();

  for (std::size_t i = 0; i < dictations.size(); ++i) {
    const Outcome outcome = outcomeOf(history, dictations[i]);
    std::printf(
        "[ trial ] 600-second dictation, clock set back %d min, 8 days old, no record (%s, %s): "
        "records made by the recovery=%d (%.2f s, dictation=%d), file after the sweep=%s\n",
        setBackMinutes[i], GetParam().language, GetParam().appearance, outcome.records,
        outcome.seconds, int(outcome.records > 0 && !outcome.meeting),
        outcome.fileKept ? "kept" : "DELETED");
    EXPECT_EQ(outcome.records, 1) << setBackMinutes[i];
    EXPECT_FALSE(outcome.meeting) << setBackMinutes[i];
    EXPECT_DOUBLE_EQ(outcome.seconds, double(kDictationSeconds)) << setBackMinutes[i];
    EXPECT_TRUE(outcome.fileKept) << setBackMinutes[i];
  }
  const Outcome fakeOutcome = outcomeOf(history, fake);
  const bool fakeLogged = log.contains("Lumeth RecordingSweep kept=1 in ");
  std::printf(
      "[ trial ] sparse 2 GiB fake under a zero header, named a dictation (%s, %s): records=%d, "
      "file after the sweep=%s, the log says why: %s\n",
      GetParam().language, GetParam().appearance, fakeOutcome.records,
      fakeOutcome.fileKept ? "kept" : "DELETED", fakeLogged ? "yes" : "no");
  EXPECT_EQ(fakeOutcome.records, 0);
  EXPECT_TRUE(fakeOutcome.fileKept);
  EXPECT_EQ(QFileInfo(fake).size(), kWavHeaderBytes + kFakeBytes);
  EXPECT_TRUE(fakeLogged) << log.data();
  EXPECT_EQ(log.count("Lumeth VoiceInputRecovered reason=no_record, audio=600.00s"), 4)
      << log.data();
}

INSTANTIATE_TEST_SUITE_P(Looks, DictationRecoveryRoadTest,
                         ::testing::Values(Look{"en", "light"}, Look{"en", "dark"},
                                           Look{"zh-Hans", "light"}, Look{"zh-Hans", "dark"}),
                         [](const auto& info) {
                           return std::string(info.param.language[0] == 'z' ? "zh" : "en") + "_" +
                                  info.param.appearance;
                         });

}  // namespace
}  // namespace orvane::test::e2e
