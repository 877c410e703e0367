#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <functional>

namespace orvane {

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
QCoro::Task<void> atomicWriteBytes(QString path, QByteArray bytes, BeforeCommit beforeCommit = {});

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
