/*
 * Output gathers in a temporary file that takes the target's place through one rename. The
 * constructor creates it, writes fill it, and commit ends the sequence by closing it. Until the
 * rename succeeds, the destructor deletes the temporary.
 */
#include "core/src/audio/replacing_file.h"

#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>

#include "core/src/util/atomic_file.h"
#include "core/src/util/file_io_exception.h"

namespace orvane {

ReplacingFile::ReplacingFile(QString target)
    : target_(std::move(target)), file_(atomicTempPathFor(target_)) {
  // A throw here skips the destructor, so a file that already holds this name is not deleted.
  if (!file_.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner))
    fail(QStringLiteral("create"));
}

ReplacingFile::~ReplacingFile() {
  if (!committed_) {
    file_.close();
    QFile::remove(file_.fileName());
  }
}

void ReplacingFile::write(const char* data, qint64 size) {
  if (file_.write(data, size) != size)
    fail(QStringLiteral("write"));
}

void ReplacingFile::commit() {
  // Empties QFile's own buffer first, because fsync covers only what the system has received.
  if (!file_.flush())
    fail(QStringLiteral("flush"));
  // On the device before the rename, and the rename itself after it: a crash leaves the old
  // file or the complete new one, never an empty one.
  int synced;
  do {
    synced = ::fsync(file_.handle());
  } while (synced != 0 && errno == EINTR);
  if (synced != 0)
    throw FileIoException::fromErrno(QStringLiteral("flush"), file_.fileName(), errno);
  file_.close();
  if (std::rename(QFile::encodeName(file_.fileName()).constData(),
                  QFile::encodeName(target_).constData()) != 0)
    throw FileIoException::fromErrno(QStringLiteral("rename"), file_.fileName(), errno);
  // Set before the folder sync: if that throws, the new target is already in place.
  committed_ = true;
  syncFolder(QFileInfo(target_).absolutePath());
}

void ReplacingFile::fail(const QString& operation) {
  throw FileIoException(operation + QLatin1Char(' ') + file_.fileName() + QStringLiteral(": ") +
                        file_.errorString());
}

}  // namespace orvane
