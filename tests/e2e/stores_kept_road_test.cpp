// What the whole program keeps of stores that something else damaged, of a home that was
// copied, and of files in its recordings folder that no recording of it could be: bin/Orvane of
// the build tree on a private X server with a window manager, PulseAudio, D-Bus with an unlocked
// keyring and the service double, started over a seeded home, quit and started again. Each test
// prints what a person would count ("[ trial ]" lines): the records shown, the records kept in
// the file, the records the start-up recovery made.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>

#include "core/src/history/history_store.h"
#include "core/src/util/wav_format.h"
#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/seeded_home.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

constexpr qint64 kSecondBytes = 32000;
// Audio a meeting holds when the program is killed.
constexpr qint64 kMeetingAudioBytes = 7 * kSecondBytes;

class StoresKeptRoadTest : public RoadFixture, public ::testing::WithParamInterface<const char*> {
 protected:
  QString language() const { return QString::fromLatin1(GetParam()); }
  bool chinese() const { return language() == QStringLiteral("zh-Hans"); }
  QString shotName(const char* what) const {
    return QStringLiteral("stores-kept-") + QString::fromLatin1(what) +
           (chinese() ? QStringLiteral("-zh") : QStringLiteral("-en"));
  }

  void prepare() {
    RoadSetup setup;
    setup.accessible = true;
    setup.language = language();
    prepareHarness(setup);
  }

  // A dictation recording of an earlier run, too short to keep: the start's sweep deletes it
  // after the recovery, so once it is gone both have run.
  QString placeSweepMarker() {
    const QString marker =
        harness->recordingsFolder() + QStringLiteral("/singleSpeaker-1000000000000.wav");
    EXPECT_TRUE(writeRecording(marker, 3200, QDateTime::currentDateTimeUtc().addSecs(-3600)));
    return marker;
  }

  // Opens the History page, whose count of records (painted, so read from the screenshot) a
  // person sees; false when the page could not be opened.
  bool showHistory() {
    return harness->clickNamed(chinese() ? QStringLiteral("历史") : QStringLiteral("History"));
  }

  void startAndWait() {
    const std::optional<QString> failure = harness->start();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(harness->shownMainWindow()) << harness->log().toStdString();
  }
  void restartAndWait(const QString& marker) {
    const std::optional<QString> failure = harness->restart();
    ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
    ASSERT_TRUE(harness->waitForShortcuts()) << harness->log().toStdString();
    ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  }
};

// history.json cut off inside its last record by another writer, fifty records of which twenty
// have their recordings in this home: both starts show and keep the forty-nine whole records, the
// person is told, and no recording becomes an "interrupted" record.
TEST_P(StoresKeptRoadTest, ATornHistoryKeepsItsWholeRecordsOverTwoStarts) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<HistoryRecord> records;
  for (int i = 0; i < 50; ++i) {
    const QDateTime at = now.addSecs(-3600 - 60 * i);
    HistoryRecord record;
    record.createdAt = instantFromDateTime(at);
    record.rawTranscript = QStringLiteral("note %1").arg(i);
    record.optimizedText = record.rawTranscript;
    if (i >= 30) {
      record.audioFilePath =
          harness->recordingsFolder() + u'/' + recordingName("singleSpeaker", at.addSecs(-2));
      record.audioDurationSeconds = 2.0;
      ASSERT_TRUE(writeRecording(record.audioFilePath, 2 * kSecondBytes, at));
    }
    records << record;
  }
  const QByteArray whole = HistoryStore::encode(records);
  harness->setHistory(whole.first(whole.lastIndexOf("\"rawTranscript\"")));

  startAndWait();
  if (HasFatalFailure())
    return;
  // The notice's action, shown with it.
  const QString told =
      chinese() ? QStringLiteral("在文件夹中显示") : QStringLiteral("Show in Folder");
  const bool toldShown = harness->waitForAccessibleName(told);
  harness->screenshot(shotName("torn-history"));
  EXPECT_TRUE(showHistory());
  harness->screenshot(shotName("torn-history-page"));
  ASSERT_EQ(harness->terminate(), 0);
  const QList<HistoryRecord> afterFirst = harness->history();

  const QString marker = placeSweepMarker();
  restartAndWait(marker);
  if (HasFatalFailure())
    return;
  EXPECT_TRUE(showHistory());
  harness->screenshot(shotName("torn-history-page-again"));
  ASSERT_EQ(harness->terminate(), 0);
  const QList<HistoryRecord> afterSecond = harness->history();
  int recordingsLeft = 0;
  for (const HistoryRecord& record : records)
    if (!record.audioFilePath.isEmpty() && QFile::exists(record.audioFilePath))
      ++recordingsLeft;
  std::printf(
      "[ trial ] torn history (%s): told=%d, in the file=%lld then "
      "%lld, made by the recovery=%d, recordings left=%d of 20\n",
      GetParam(), int(toldShown), static_cast<long long>(afterFirst.size()),
      static_cast<long long>(afterSecond.size()), interruptedRecords(afterSecond), recordingsLeft);

  EXPECT_TRUE(toldShown);
  EXPECT_EQ(afterFirst.size(), 49);
  EXPECT_EQ(afterSecond.size(), 49);
  EXPECT_EQ(interruptedRecords(afterSecond), 0);
  EXPECT_EQ(recordingsLeft, 20);
}

// settings.json cut off by another writer after a run of a person past onboarding: the next
// start is no first run, says what happened, and the quit leaves every setting in the file.
TEST_P(StoresKeptRoadTest, ATornSettingsFileIsNoFirstRun) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  startAndWait();
  if (HasFatalFailure())
    return;
  ASSERT_EQ(harness->terminate(), 0);
  const QJsonObject before = harness->storedSettings();
  const QString path = harness->dataFile(QStringLiteral("settings.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  const QByteArray bytes = file.readAll();
  ASSERT_TRUE(file.resize(bytes.size() * 6 / 10));
  file.close();

  ASSERT_EQ(harness->restart(), std::nullopt);
  std::optional<testing::ProgramWindow> window;
  pollUntil([&] {
    window = harness->mainWindow();
    return window && window->viewable;
  });
  ASSERT_TRUE(window) << harness->log().toStdString();
  // The language page is the first-run window's size.
  const bool firstRun = window->size == QSize(560, 360);
  if (!firstRun)
    harness->waitForShortcuts();
  // The notice is painted text: the screenshot shows it; the log tells that it was made.
  const bool toldShown = !firstRun && harness->log().contains("settings recovered from damage: ");
  harness->screenshot(shotName("torn-settings"));
  ASSERT_EQ(harness->terminate(), 0);
  const QJsonObject after = harness->storedSettings();
  std::printf(
      "[ trial ] torn settings (%s): first-run page=%d, told=%d, keys before=%lld, "
      "after the quit=%lld, language=%s, onboarding completed=%d\n",
      GetParam(), int(firstRun), int(toldShown), static_cast<long long>(before.size()),
      static_cast<long long>(after.size()),
      after.value(QStringLiteral("lumeth.ui.language")).toString().toUtf8().constData(),
      int(after.value(QStringLiteral("lumeth.onboarding.completed.v1")).toBool()));

  EXPECT_FALSE(firstRun);
  EXPECT_TRUE(toldShown);
  EXPECT_EQ(after.value(QStringLiteral("lumeth.ui.language")).toString(), language());
  EXPECT_TRUE(after.value(QStringLiteral("lumeth.onboarding.completed.v1")).toBool());
  EXPECT_GE(after.size(), before.size());
}

INSTANTIATE_TEST_SUITE_P(Languages, StoresKeptRoadTest, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param == std::string("en") ? "en" : "zh");
                         });

using StoresKeptHomeTest = StoresKeptRoadTest;

// `cp -a` of a home with fourteen records and their recordings, started from the copy: the same
// fourteen records, each reaching its recording in the copy, and none made again.
TEST_P(StoresKeptHomeTest, ACopiedHomeShowsTheSameRecords) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  QTemporaryDir oldHome;
  ASSERT_TRUE(oldHome.isValid());
  const QString oldRecordings = oldHome.filePath(QStringLiteral(".local/share/Orvane/Recordings"));
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<HistoryRecord> records;
  for (int i = 0; i < 14; ++i) {
    const QDateTime at = now.addSecs(-7200 - 60 * i);
    const QString name =
        recordingName(i % 2 ? "multiSpeaker" : "singleSpeaker", at.addSecs(i % 2 ? -6 : -2));
    const qint64 bytes = (i % 2 ? 6 : 2) * kSecondBytes;
    ASSERT_TRUE(writeRecording(oldRecordings + u'/' + name, bytes, at));
    ASSERT_TRUE(writeRecording(harness->recordingsFolder() + u'/' + name, bytes, at));
    HistoryRecord record;
    record.createdAt = instantFromDateTime(at);
    record.mode = i % 2 ? RecordingMode::multiSpeaker : RecordingMode::singleSpeaker;
    record.rawTranscript = QStringLiteral("note %1").arg(i);
    record.cleanedTranscript = record.rawTranscript;
    record.optimizedText = record.rawTranscript;
    record.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
    record.audioFilePath = oldRecordings + u'/' + name;
    record.audioDurationSeconds = double(bytes) / double(kSecondBytes);
    records << record;
  }
  harness->setHistory(HistoryStore::encode(records));
  const QString marker = placeSweepMarker();

  startAndWait();
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  EXPECT_TRUE(showHistory());
  harness->screenshot(shotName("copied-home"));
  ASSERT_EQ(harness->terminate(), 0);
  const QList<HistoryRecord> stored = harness->history();
  int inThisHome = 0;
  for (const HistoryRecord& record : stored)
    if (record.audioFilePath.startsWith(harness->recordingsFolder()) &&
        QFile::exists(record.audioFilePath))
      ++inThisHome;
  std::printf(
      "[ trial ] copied home (%s): in the file=%lld, made by the recovery=%d, "
      "reaching their recording in the copy=%d of 14\n",
      GetParam(), static_cast<long long>(stored.size()), interruptedRecords(stored), inThisHome);
  EXPECT_EQ(stored.size(), 14);
  EXPECT_EQ(interruptedRecords(stored), 0);
  EXPECT_EQ(inThisHome, 14);
}

INSTANTIATE_TEST_SUITE_P(Languages, StoresKeptHomeTest, ::testing::Values("en"),
                         [](const auto&) { return std::string("en"); });

using StoresKeptRecordingTest = StoresKeptRoadTest;

// A 2 GiB sparse file named like a meeting an hour before its last change is left as it is; a
// meeting the program recorded and that a kill cut off comes back with its whole length.
TEST_P(StoresKeptRecordingTest, OnlyWhatTheProgramRecordedIsRecovered) {
  prepare();
  if (HasFatalFailure() || IsSkipped())
    return;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString sparse =
      harness->recordingsFolder() + u'/' + recordingName("multiSpeaker", now.addSecs(-3600));
  const qint64 sparseBytes = (qint64(2) << 30) + kWavHeaderBytes;
  {
    QDir().mkpath(harness->recordingsFolder());
    QFile file(sparse);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(buildWavHeader(kRecordingWavFormat, 0));
    ASSERT_TRUE(file.resize(sparseBytes));
    file.flush();
    ASSERT_TRUE(file.setFileTime(now.addSecs(-60), QFileDevice::FileModificationTime));
  }
  const QString marker = placeSweepMarker();
  const std::optional<QString> failure = harness->startReadyForKeys();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  ASSERT_TRUE(pollUntil([&] { return !QFile::exists(marker); })) << harness->log().toStdString();
  double sparseRecovered = 0;
  for (const HistoryRecord& record : harness->history())
    if (record.audioFilePath == sparse)
      sparseRecovered = record.audioDurationSeconds;
  QFile sparseFile(sparse);
  ASSERT_TRUE(sparseFile.open(QIODevice::ReadOnly));
  const quint32 declared =
      qFromLittleEndian<quint32>(sparseFile.read(kWavHeaderBytes).constData() + kWavDataSizeOffset);
  sparseFile.close();

  // A meeting, killed while it records.
  harness->chord(kMeetingModifier, kMeetingKey);
  ASSERT_TRUE(harness->waitForOverlayShown()) << harness->log().toStdString();
  ASSERT_TRUE(harness->speak());
  QString meeting;
  ASSERT_TRUE(pollUntil([&] {
    for (const QString& file : harness->recordings())
      if (file != sparse && QFileInfo(file).size() - kWavHeaderBytes >= kMeetingAudioBytes)
        meeting = file;
    return !meeting.isEmpty();
  })) << harness->log().toStdString();
  ASSERT_TRUE(harness->kill());
  const qint64 held = QFileInfo(meeting).size() - kWavHeaderBytes;
  const QString secondMarker = placeSweepMarker();
  restartAndWait(secondMarker);
  if (HasFatalFailure())
    return;
  ASSERT_TRUE(pollUntil([&] {
    for (const HistoryRecord& record : harness->history())
      if (record.audioFilePath == meeting)
        return true;
    return false;
  })) << harness->log().toStdString();
  double meetingRecovered = 0;
  sparseRecovered = 0;
  for (const HistoryRecord& record : harness->history()) {
    if (record.audioFilePath == meeting)
      meetingRecovered = record.audioDurationSeconds;
    if (record.audioFilePath == sparse)
      sparseRecovered = record.audioDurationSeconds;
  }
  ASSERT_EQ(harness->terminate(), 0);
  std::printf(
      "[ trial ] recovered lengths: sparse 2 GiB file=%.2f s (size %lld, header declares "
      "%u bytes), killed meeting=%.2f s of %.2f s held\n",
      sparseRecovered, static_cast<long long>(QFileInfo(sparse).size()), declared, meetingRecovered,
      double(held) / double(kSecondBytes));
  EXPECT_EQ(sparseRecovered, 0.0);
  EXPECT_EQ(QFileInfo(sparse).size(), sparseBytes);
  EXPECT_EQ(declared, 0u);
  EXPECT_DOUBLE_EQ(meetingRecovered, double(held) / double(kSecondBytes));
}

INSTANTIATE_TEST_SUITE_P(Languages, StoresKeptRecordingTest, ::testing::Values("en"),
                         [](const auto&) { return std::string("en"); });

using StoresKeptFolderTest = StoresKeptRoadTest;

// No runtime folder, and ~/.cache writable by everybody: the start writes nothing, and in place
// of a first-run language page the person reads which folder is wrong and what to do, in the
// system's language.
TEST_P(StoresKeptFolderTest, ARefusedSharedFolderSaysWhichAndWhy) {
  RoadSetup setup;
  setup.accessible = true;
  setup.language = language();
  setup.withoutRuntimeFolder = true;
  setup.systemLocale = chinese() ? QStringLiteral("zh_CN.UTF-8") : QStringLiteral("en_US.UTF-8");
  prepareHarness(setup);
  if (HasFatalFailure() || IsSkipped())
    return;
  // The home's ~/.cache: the recordings lie in ~/.local/share/Orvane/Recordings.
  const QString cache =
      QDir::cleanPath(harness->recordingsFolder() + QStringLiteral("/../../../../.cache"));
  ASSERT_TRUE(QDir().mkpath(cache));
  ASSERT_TRUE(QFile::setPermissions(cache, QFileDevice::Permissions(0x7777)));
  const std::optional<QString> failure = harness->start();
  ASSERT_EQ(failure, std::nullopt) << failure->toStdString();
  std::optional<testing::ProgramWindow> window;
  pollUntil([&] {
    window = harness->mainWindow();
    return window && window->viewable;
  });
  ASSERT_TRUE(window) << harness->log().toStdString();
  const bool languagePage = window->size == QSize(560, 360);
  ASSERT_TRUE(pollUntil([&] { return harness->log().contains("appPaths failed"); }))
      << harness->log().toStdString();
  harness->screenshot(shotName("refused-folder"));
  std::printf("[ trial ] refused folder (%s): language page=%d\n", GetParam(), int(languagePage));
  EXPECT_EQ(harness->terminate(), 0);
  EXPECT_FALSE(languagePage);
}

INSTANTIATE_TEST_SUITE_P(Languages, StoresKeptFolderTest, ::testing::Values("en", "zh-Hans"),
                         [](const auto& info) {
                           return std::string(info.param == std::string("en") ? "en" : "zh");
                         });

}  // namespace
}  // namespace orvane::test::e2e
