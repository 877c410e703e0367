#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/util/file_io_exception.h"

namespace orvane {

class PoolWork;

// Runs on the main thread right before the rename; throwing from it abandons the write.
using BeforeCommit = std::function<void()>;

// Replaces the file at `path` with `bytes` so that a reader, or a crash at any moment, sees
// either the old file or the new one, never a part of it:
// 1. the parent folder and its missing ancestors are created (0700);
// 2. the bytes go to a fresh temporary file beside the target (created 0600 with
//    O_EXCL|O_NOFOLLOW, so an existing file or link is never written through) and are
//    flushed to the device, on a worker thread;
// 3. back on the calling thread, `beforeCommit` runs and the temporary file is renamed over
//    the target at once, with no other work of the event loop in between;
// 4. the parent folder is flushed so the rename itself survives a crash.
// On failure the temporary file is removed and the error rethrown unchanged: a
// FileIoException for the file system, or whatever `beforeCommit` threw. A failure to flush
// the folder (step 4) is reported too, although the target then already holds the bytes.
// The worker's steps are counted in `work` when given (it must outlive the write), so that its
// owner can wait for them.
QCoro::Task<void> atomicWriteBytes(QString path, QByteArray bytes, BeforeCommit beforeCommit = {},
                                   const PoolWork* work = nullptr);
// The same with the file's bytes given as pieces written one after another, so a large file
// made of parts kept elsewhere need not be joined in memory first.
QCoro::Task<void> atomicWritePieces(QString path, QList<QByteArray> pieces,
                                    BeforeCommit beforeCommit = {}, const PoolWork* work = nullptr);

// Fills the fresh temporary file of an atomic write through its descriptor (open for reading
// and writing, at offset 0; the descriptor stays the writer's: it is closed after the flush,
// so a filler that wants to read the file later keeps a duplicate). Gives the failure, if any.
// Runs on a worker thread.
using FileFiller = std::function<std::optional<FileIoException>(int fd, const QString& tempPath)>;
// atomicWriteBytes with the content written by `fill`.
QCoro::Task<void> atomicWriteWith(QString path, FileFiller fill, BeforeCommit beforeCommit = {},
                                  const PoolWork* work = nullptr);
// Writes the pieces to `fd` in order, with as few calls as the system allows.
std::optional<FileIoException> writePieces(int fd, const QString& tempPath,
                                           const QList<QByteArray>& pieces);

// The same steps done on the calling thread, blocking until the bytes and the rename are on the
// device: for small files whose writer must know the outcome at once. Throws FileIoException.
void atomicWriteBytesNow(const QString& path, const QByteArray& bytes);

// `text` as UTF-8 without a byte-order mark, written with atomicWriteBytes.
QCoro::Task<void> atomicWriteString(QString path, QString text, BeforeCommit beforeCommit = {});

// Flushes a folder's entries to the device, so that a rename into it survives a crash. A file
// system that cannot flush folders has nothing to flush. Blocking; throws FileIoException.
void syncFolder(const QString& folder);

// A fresh temporary name beside `path` at every call: path + ".tmp-<pid>-<counter>-<random>",
// with a process-wide counter and a secure random 32-bit number. Thread-safe.
QString atomicTempPathFor(const QString& path);

}  // namespace orvane
