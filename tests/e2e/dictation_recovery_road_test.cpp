// Dictation recordings an earlier run left without a record, started over by the whole program
// (bin/Orvane of the build tree on a private X server with a window manager, PulseAudio, D-Bus
// and the service double): ten minutes each, written by the program's own recording writer and
// cut off as a kill leaves them, eight days old, while the clock was set back by 0, 3, 7 or 12
// minutes (the start in the name against the last write). Each comes back as a dictation record
// of its whole length and the start's sweep keeps it. A sparse fake under a zero header, which no
// recording of the program can have left, gets no record and is not deleted either. The test
// prints what a person would count ("[ trial ]" lines) and shows the History page.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/src/audio/audio_recording_files.h"
#include "core/src/util/wav_file_writer.h"
#include "core/src/util/wav_format.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr int kDictationSeconds = 600;
constexpr qint64 kSampleRate = 16000;
// What the capture hands the writer at a time: 100 ms of samples.
constexpr qint64 kDeliveryBytes = 3200;
// The sparse fake: 2 GiB of nothing.
constexpr qint64 kFakeBytes = qint64(2) << 30;

// Ten minutes of a tone at `hertz` through the program's recording writer, as its file holds them
// when a kill ends the program at the recording's end: the header declares all but the samples
// since its last refresh. Empty when it could not be written.
QByteArray killedRecording(const QString& scratch, double hertz) {
  WavFileWriter writer = WavFileWriter::create(scratch);
  const qint64 frames = kDictationSeconds * kSampleRate;
  QByteArray delivery;
  for (qint64 i = 0; i < frames; ++i) {
    const auto sample = static_cast<qint16>(
        std::lround(0.3 * 32767.0 * std::sin(2.0 * M_PI * hertz * double(i) / kSampleRate)));
    delivery.append(char(sample & 0xff)).append(char((sample >> 8) & 0xff));
    if (delivery.size() == kDeliveryBytes) {
      writer.write(delivery);
      delivery.clear();
    }
  }
  writer.write(delivery);
  QFile file(scratch);
  const QByteArray left = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  writer.close();
  return left;
}

bool setModified(const QString& path, const QDateTime& at) {
  QFile file(path);
  return file.open(QIODevice::ReadWrite) && file.setFileTime(at, QFileDevice::FileModificationTime);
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

class DictationRecoveryRoadTest : public RoadFixture, public ::testing::WithParamInterface<Look> {
 protected:
  bool chinese() const { return QString::fromLatin1(GetParam().language) == u"zh-Hans"; }
  QString shotName(const char* what) const {
    return QStringLiteral("dictation-recovery-") + QString::fromLatin1(what) +
           (chinese() ? QStringLiteral("-zh-") : QStringLiteral("-en-")) +
           QString::fromLatin1(GetParam().appearance);
  }
};

// What the start made of one seeded recording.
struct Outcome {
  int records = 0;
  double seconds = 0;
  bool dictation = false;
  bool fileKept = false;
};

Outcome outcomeOf(const QList<HistoryRecord>& history, const QString& path) {
  Outcome outcome;
  for (const HistoryRecord& record : history) {
    if (record.audioFilePath != path)
      continue;
    ++outcome.records;
    outcome.seconds = record.audioDurationSeconds;
    outcome.dictation = record.mode == RecordingMode::singleSpeaker;
  }
  outcome.fileKept = QFile::exists(path);
  return outcome;
}

TEST_P(DictationRecoveryRoadTest, DictationsWithoutTheirRecordComeBackWhateverTheClockDid) {
  RoadSetup setup;
  setup.accessible = true;
  setup.language = QString::fromLatin1(GetParam().language);
  setup.appearance = QString::fromLatin1(GetParam().appearance);
  prepareHarness(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  const QDateTime ended = QDateTime::currentDateTimeUtc().addDays(-8);

  // A dictation of an earlier run, too short to keep: the sweep deletes it after the recovery,
  // and after the others, whose names come first, so once it is gone both have run.
  const QString marker =
      harness->storeRecording(QStringLiteral("singleSpeaker-9000000000000.wav"),
                              buildWavHeader(kRecordingWavFormat, 3200) + QByteArray(3200, '\0'));
  ASSERT_FALSE(marker.isEmpty());
  ASSERT_TRUE(setModified(marker, ended));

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

  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
  ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
  ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  EXPECT_TRUE(harness->clickNamed(chinese() ? QStringLiteral("历史") : QStringLiteral("History")));
  harness->screenshot(shotName("history"));
  ASSERT_EQ(harness->terminate(), 0);
  const QByteArray log = harness->log();
  const QList<HistoryRecord> history = harness->history();

  for (std::size_t i = 0; i < dictations.size(); ++i) {
    const Outcome outcome = outcomeOf(history, dictations[i]);
    std::printf(
        "[ trial ] 600-second dictation, clock set back %d min, 8 days old, no record (%s, %s): "
        "records made by the recovery=%d (%.2f s, dictation=%d), file after the sweep=%s\n",
        setBackMinutes[i], GetParam().language, GetParam().appearance, outcome.records,
        outcome.seconds, int(outcome.dictation), outcome.fileKept ? "kept" : "DELETED");
    EXPECT_EQ(outcome.records, 1) << setBackMinutes[i];
    EXPECT_TRUE(outcome.dictation) << setBackMinutes[i];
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
