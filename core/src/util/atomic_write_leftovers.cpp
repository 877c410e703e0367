#include "core/src/util/atomic_write_leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

namespace orvane {

namespace {

// "<name>.tmp-<pid>-<counter>-<random>", as atomicTempPathFor builds it.
const QRegularExpression& tempName() {
  static const QRegularExpression pattern(
      QStringLiteral("^.+\\.tmp-([0-9]{1,10})-[0-9]{1,20}-[0-9]{1,10}$"));
  return pattern;
}

bool processRuns(qint64 pid) {
  if (pid == ::getpid())
    return true;
  // Signal 0 only asks: a process of another user answers EPERM and runs all the same.
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes `path` when it is a plain file (looked at without following a link) of a process
// that no longer runs.
void sweepEntry(const QString& path, AtomicWriteLeftovers& outcome) {
  const qint64 owner = atomicTempNameOwner(QFileInfo(path).fileName());
  if (owner <= 0 || processRuns(owner))
    return;
  const QByteArray native = QFile::encodeName(path);
  struct stat info = {};
  if (::lstat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
    return;
  // unlink removes the entry itself: even a file swapped for a link meanwhile leads nowhere.
  if (::unlink(native.constData()) == 0 || errno == ENOENT)
    outcome.removed << path;
  else
    outcome.failed << path;
}

void sweepFolder(const QString& folder, int depth, AtomicWriteLeftovers& outcome) {
  const QDir dir(folder);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (entry.isSymLink())
      continue;
    if (entry.isDir()) {
      if (depth > 0)
        sweepFolder(entry.absoluteFilePath(), depth - 1, outcome);
      continue;
    }
    sweepEntry(entry.absoluteFilePath(), outcome);
  }
}

}  // namespace

qint64 atomicTempNameOwner(const QString& name) {
  const QRegularExpressionMatch match = tempName().match(name);
  if (!match.hasMatch())
    return 0;
  bool ok = false;
  const qint64 pid = match.captured(1).toLongLong(&ok);
  return ok ? pid : 0;
}

AtomicWriteLeftovers removeAtomicWriteLeftovers(const QString& folder, int depth) {
  AtomicWriteLeftovers outcome;
  if (!QFileInfo(folder).isDir())
    return outcome;
  sweepFolder(folder, depth, outcome);
  return outcome;
}

AtomicWriteLeftovers removeAtomicWriteLeftoversOf(const QString& path) {
  AtomicWriteLeftovers outcome;
  const QFileInfo target(path);
  const QDir dir = target.absoluteDir();
  const QString prefix = target.fileName() + QStringLiteral(".tmp-");
  const QStringList names =
      dir.entryList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System);
  for (const QString& name : names) {
    if (name.startsWith(prefix))
      sweepEntry(dir.filePath(name), outcome);
  }
  return outcome;
}

}  // namespace orvane
