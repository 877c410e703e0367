/*
 * Writes silent recordings with a chosen age, counts the history records marked as interrupted,
 * and runs `mount`; the guard only unmounts, so a caller mounts first and then creates it for the
 * same path.
 */
#include "tests/e2e/seeded_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "core/src/util/wav_format.h"

namespace orvane::test::e2e {

QString recordingName(const char* mode, const QDateTime& at) {
  // Mode "a" one second after the epoch gives "a-1000.wav".
  return QString::fromLatin1(mode) + u'-' + QString::number(at.toMSecsSinceEpoch()) +
         QStringLiteral(".wav");
}

bool writeRecording(const QString& path, qint64 dataBytes, const QDateTime& modified) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(buildWavHeader(kRecordingWavFormat, std::uint64_t(dataBytes)) +
             QByteArray(dataBytes, '\0'));
  // Bytes still buffered here would be written at close and replace the modification time set
  // next.
  file.flush();
  return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

int interruptedRecords(const QList<HistoryRecord>& records) {
  int count = 0;
  for (const HistoryRecord& record : records)
    if (record.meetingTranscriptionError ==
        QStringLiteral("meetingTranscriptionInterruptedMessage"))
      ++count;
  return count;
}

bool mount(const QStringList& arguments) {
  QProcess process;
  process.start(QStringLiteral("mount"), arguments);
  return process.waitForFinished(10'000) && process.exitCode() == 0;
}

Mounted::~Mounted() {
  // Lazy, so the mount point detaches even while a file in it is still open.
  QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), at_});
}

}  // namespace orvane::test::e2e
