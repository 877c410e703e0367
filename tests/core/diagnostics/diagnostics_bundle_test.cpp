/*
 * Exports diagnostics bundles into a temporary folder and checks what lands on disk: the folder's
 * name and place, the permissions, the set of files and their content. The helpers supply fixed
 * input and read the results back. The remaining tests check the parts that feed a bundle on their
 * own: the history counts, the version line and the masking of phone numbers in the account label.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/src/api/rfc3339.h"
#include "core/src/diagnostics/build_info.h"
#include "core/src/diagnostics/diagnostics_bundle.h"
#include "core/src/diagnostics/history_summary.h"
#include "core/src/history/history_record.h"
#include "tests/support/captured_log.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

// Reads the given time in the time zone of the machine running the test. The folder name is
// written in local time too, so the expected names hold in any zone.
Instant localTime(int year, int month, int day, int hour, int minute, int second) {
  return instantFromDateTime(
      QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime));
}

// Gives an empty array when the file cannot be opened, so a missing file shows up as a difference
// in content at the caller.
QByteArray readFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the permission bits along with the setuid, setgid and sticky bits and drops the file type,
// so the result can be compared with plain octal modes. If stat fails, the test is marked as
// failed and the zeroed struct yields 0.
mode_t modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 07777;
}

// The values are picked for what the export must do to them: the padded version is trimmed to
// 1.4.0, the absent build becomes "unknown", and the phone number in the account state is masked.
DiagnosticsAppInfo appInfo(Instant now) {
  DiagnosticsAppInfo info;
  info.exportedAt = now;
  info.buildInfo = BuildInfo::of(QStringLiteral(" 1.4.0 "), std::nullopt);
  info.speechClient = QStringLiteral("cloud");
  info.accountState = QStringLiteral("signed-in(+86 138 1234 5678, active)");
  info.historyCount = 2;
  info.extra = {{"shortcut_monitor", "running"}, {"recorder_state", "idle (extra)"}};
  return info;
}

TEST(DiagnosticsBundle, FolderNameIsTheLocalExportTime) {
  EXPECT_EQ(diagnosticsBundleDirectoryName(localTime(2025, 3, 1, 9, 15, 2)),
            QStringLiteral("OrvaneDiagnostics-2025-03-01-091502"));
}

TEST(DiagnosticsBundle, WritesAPrivateFolderWithTheNamedFiles) {
  QTemporaryDir parent;
  const QString voicePath = parent.filePath(QStringLiteral("voice-input-diagnostics.json"));
  QFile voice(voicePath);
  ASSERT_TRUE(voice.open(QIODevice::WriteOnly));
  voice.write("[]");
  voice.close();

  const Instant now = localTime(2025, 3, 1, 9, 15, 2);
  const QString exportParent = parent.filePath(QStringLiteral("exports"));
  // Neither the exports folder nor missing.json exists at this point. The export creates the
  // folder, and the missing file neither fails it nor leaves an entry in the bundle.
  const DiagnosticsBundle first = test::runTask(exportDiagnosticsBundle(
      appInfo(now), exportParent, HistorySummary{}, parent.filePath("missing.json"), now,
      QStringLiteral("summary\nline"), voicePath));
  // The empty text still produces a diagnostics.txt, while the voice file, given as nullopt, is
  // left out. That is the difference between the two listings below.
  const DiagnosticsBundle second = test::runTask(exportDiagnosticsBundle(
      appInfo(now), exportParent, HistorySummary{}, std::nullopt, now, QString(), std::nullopt));

  // Same second, yet two folders: the name carries a random suffix nobody can plant in advance.
  const QString name = QFileInfo(first.path).fileName();
  EXPECT_TRUE(name.startsWith(QStringLiteral("OrvaneDiagnostics-2025-03-01-091502-")))
      << name.toStdString();
  EXPECT_EQ(QFileInfo(first.path).absolutePath(), QFileInfo(exportParent).absoluteFilePath());
  EXPECT_NE(first.path, second.path);
  EXPECT_EQ(modeOf(first.path), 0700u);

  const QDir dir(first.path);
  EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name),
            (QStringList{"app-info.json", "diagnostics.txt", "history-summary.json",
                         "voice-input-diagnostics.json"}));
  for (const QString& file : dir.entryList(QDir::Files))
    EXPECT_EQ(modeOf(dir.filePath(file)), 0600u) << file.toStdString();
  EXPECT_EQ(readFile(dir.filePath("diagnostics.txt")), QByteArray("summary\nline"));
  EXPECT_EQ(readFile(dir.filePath("voice-input-diagnostics.json")), QByteArray("[]"));
  EXPECT_EQ(QDir(second.path).entryList(QDir::Files, QDir::Name),
            (QStringList{"app-info.json", "diagnostics.txt", "history-summary.json"}));

  const QByteArray info = readFile(dir.filePath("app-info.json"));
  // Masking keeps the plus sign, the spaces and the last two digits, so the shape of the number
  // stays readable. The next check looks for the middle digits in the whole file, in case another
  // field repeats the number unmasked.
  EXPECT_TRUE(info.contains("\"account_state\" : \"signed-in(+** *** **** **78, active)\""))
      << info.toStdString();
  EXPECT_FALSE(info.contains("1234"));
  EXPECT_TRUE(info.contains("\"version\" : \"1.4.0\""));
  EXPECT_TRUE(info.contains("\"build\" : \"unknown\""));
  EXPECT_TRUE(info.contains("\"bundle_identifier\" : \"com.dravik.kolvar\""));
  EXPECT_TRUE(info.contains("\"last_meeting_minutes_error\" : null"));
  EXPECT_TRUE(info.contains("\"recorder_state\" : \"idle (extra)\""));
  EXPECT_TRUE(info.contains("\"history_count\" : 2"));
  EXPECT_TRUE(
      info.contains(QByteArray("\"exported_at\" : \"") + formatRfc3339(now).toUtf8() + "\""));

  // Compared byte for byte: the keys are in alphabetical order, the indent is two spaces, absent
  // times are written as null, and there is no newline at the end. A new field in HistorySummary
  // has to be added here in its sorted place.
  EXPECT_EQ(readFile(dir.filePath("history-summary.json")),
            QByteArray("{\n"
                       "  \"latest_record_at\" : null,\n"
                       "  \"meeting_count\" : 0,\n"
                       "  \"meeting_minutes_failed_count\" : 0,\n"
                       "  \"meeting_minutes_generating_count\" : 0,\n"
                       "  \"meeting_transcription_failed_count\" : 0,\n"
                       "  \"meeting_transcription_running_count\" : 0,\n"
                       "  \"oldest_record_at\" : null,\n"
                       "  \"total_count\" : 0,\n"
                       "  \"voice_count\" : 0\n"
                       "}"));
}

TEST(DiagnosticsBundle, AnUnwritableParentFailsTheExport) {
  QTemporaryDir parent;
  // The parent is a regular file, so no folder can be created under it. Unlike a folder without
  // write permission, this also fails when the tests run as root.
  const QString blocked = parent.filePath(QStringLiteral("file"));
  QFile file(blocked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const Instant now = localTime(2025, 3, 1, 9, 15, 2);
  EXPECT_ANY_THROW(test::runTask(exportDiagnosticsBundle(
      appInfo(now), blocked, HistorySummary{}, std::nullopt, now, QString(), std::nullopt)));
}

TEST(DiagnosticsBundle, HistorySummaryCountsOnePass) {
  HistoryRecord dictation;
  dictation.createdAt = Instant(std::chrono::seconds(2000));
  HistoryRecord meeting;
  meeting.mode = RecordingMode::multiSpeaker;
  meeting.createdAt = Instant(std::chrono::seconds(1000));
  meeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
  meeting.meetingMinutesStatus = MeetingMinutesStatus::failed;
  // The copy keeps the multiSpeaker mode and changes the time and both states, so each of the four
  // meeting counters is hit exactly once. The times come in the order 2000, 1000, 3000, so the
  // oldest and latest must be found by comparing and not taken from the ends of the list.
  HistoryRecord failedMeeting = meeting;
  failedMeeting.createdAt = Instant(std::chrono::seconds(3000));
  failedMeeting.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
  failedMeeting.meetingMinutesStatus = MeetingMinutesStatus::generating;

  HistorySummary expected;
  expected.totalCount = 3;
  expected.voiceCount = 1;
  expected.meetingCount = 2;
  expected.meetingTranscriptionRunningCount = 1;
  expected.meetingTranscriptionFailedCount = 1;
  expected.meetingMinutesGeneratingCount = 1;
  expected.meetingMinutesFailedCount = 1;
  expected.latestRecordAt = Instant(std::chrono::seconds(3000));
  expected.oldestRecordAt = Instant(std::chrono::seconds(1000));
  EXPECT_EQ(HistorySummary::of({dictation, meeting, failedMeeting}), expected);
  EXPECT_EQ(HistorySummary::of({}), HistorySummary{});
}

TEST(DiagnosticsBundle, BuildInfoDisplayLine) {
  // A build made only of spaces counts as absent, just like nullopt.
  EXPECT_EQ(BuildInfo::of(std::nullopt, QStringLiteral("  ")).displayLine(),
            QStringLiteral("Version unknown (unknown), commit unknown"));
  EXPECT_EQ(BuildInfo::of(QStringLiteral("2.0"), QStringLiteral("417")).displayLine(),
            QStringLiteral("Version 2.0 (417), commit unknown"));
}

TEST(DiagnosticsBundle, PhoneNumbersInTheAccountLabelAreMasked) {
  // Of the 13 digits, 11 become stars and the last two stay.
  EXPECT_EQ(maskPhoneNumbersIn(QStringLiteral("pending-challenge(+8613812345678)")),
            QStringLiteral("pending-challenge(+***********78)"));
  // A label that is already masked comes back unchanged, so masking twice does no harm.
  EXPECT_EQ(maskPhoneNumbersIn(QStringLiteral("signed-in(*********78, active)")),
            QStringLiteral("signed-in(*********78, active)"));
  EXPECT_EQ(maskPhoneNumbersIn(QStringLiteral("signed-out")), QStringLiteral("signed-out"));
  // Six digits in a row are too few to be taken for a phone number, so short numbers such as a
  // version stay readable.
  EXPECT_EQ(maskPhoneNumbersIn(QStringLiteral("v 123456")), QStringLiteral("v 123456"));
}

}  // namespace
}  // namespace orvane
