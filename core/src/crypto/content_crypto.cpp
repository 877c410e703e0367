/*
 * Turns plaintext into a header followed by separately sealed blocks, either in one memory buffer
 * or from file to file. Both routes check the key first, build the header, then let one
 * GcmBlockSealer seal the blocks in index order with the last one marked as final. The file route
 * runs on a worker thread, learns of a cancel through an atomic flag, and writes to a temporary
 * file that is renamed over the destination only after its size has been checked. Errors inside
 * the worker are carried back as values and thrown again in the awaiting coroutine.
 */
#include "core/src/crypto/content_crypto.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoroFuture>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtConcurrent/QtConcurrentRun>
#include <cerrno>
#include <exception>
#include <optional>
#include <vector>

#include "core/src/crypto/content_crypto_exception.h"
#include "core/src/crypto/content_crypto_format.h"
#include "core/src/crypto/gcm_block_sealer.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/invalid_argument_exception.h"
#include "core/src/util/logger.h"
#include "core/src/util/private_directories.h"
#include "core/src/util/state_exception.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.crypto"));

// Called before any buffer is allocated or file opened, so a wrong key leaves nothing behind.
void requireKey(const QByteArray& key) {
  if (key.size() != kContentCryptoKeyLength)
    throw ContentCryptoException::invalidKeySize(key.size());
}

// An open descriptor that is closed when it goes out of scope.
class FileDescriptor {
 public:
  // Accepts the result of a failed open too; callers check get() < 0 right after, before errno can
  // change.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Gives the result of ::close so that a caller can notice a failure. The descriptor is forgotten
  // whatever the result, so a second close, the destructor's included, does nothing and cannot hit
  // a number the system has since reused.
  int close() {
    int result = 0;
    if (fd_ >= 0)
      result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

// Reads until `buffer` is full or the file ends; answers the number of bytes read.
qint64 readFull(int fd, char* buffer, qint64 capacity, const QString& path) {
  qint64 total = 0;
  while (total < capacity) {
    // A read may deliver fewer bytes than asked before the end of the file, so the loop goes on
    // until the buffer is full or read gives 0. A result of 0 from this function therefore means
    // the end of the file, which the look-ahead in encryptFileBlocking relies on.
    const ssize_t got = ::read(fd, buffer + total, static_cast<size_t>(capacity - total));
    if (got < 0) {
      if (errno == EINTR)
        continue;
      throw FileIoException::fromErrno(QStringLiteral("read"), path, errno);
    }
    if (got == 0)
      break;
    total += got;
  }
  return total;
}

// Repeats until all bytes are taken, since one write may accept only part of them; a call
// interrupted by a signal is tried again.
void writeAll(int fd, const char* data, qint64 length, const QString& path) {
  while (length > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(length));
    if (written < 0) {
      if (errno == EINTR)
        continue;
      throw FileIoException::fromErrno(QStringLiteral("write"), path, errno);
    }
    data += written;
    length -= written;
  }
}

// The absolute paths settle the plain case even when neither file exists. The canonical ones catch
// a link leading to the same file; they are empty for a missing file, and two missing files must
// not count as equal for that.
bool samePath(const QString& a, const QString& b) {
  const QFileInfo first(a);
  const QFileInfo second(b);
  if (first.absoluteFilePath() == second.absoluteFilePath())
    return true;
  const QString canonicalFirst = first.canonicalFilePath();
  return !canonicalFirst.isEmpty() && canonicalFirst == second.canonicalFilePath();
}

// Only logs a failure, because it runs while another exception is being handled and that one must
// reach the caller. A file that is already gone is no failure.
void removePartial(const QString& tempPath) {
  if (::unlink(QFile::encodeName(tempPath).constData()) != 0 && errno != ENOENT) {
    kLog.warning(QStringLiteral("could not remove partial encrypted file: ") +
                 FileIoException::fromErrno(QStringLiteral("remove"), tempPath, errno).message());
  }
}

// Both names lie in the same folder, so the rename stays within one file system and replaces an
// existing file in a single step.
void moveOver(const QString& from, const QString& to) {
  const QByteArray source = QFile::encodeName(from);
  const QByteArray target = QFile::encodeName(to);
  if (::rename(source.constData(), target.constData()) == 0)
    return;
  // A destination that cannot be replaced in place (a folder of the same name is not
  // removed by unlink and still fails) is deleted and the move tried once more.
  ::unlink(target.constData());
  if (::rename(source.constData(), target.constData()) != 0)
    throw FileIoException::fromErrno(QStringLiteral("rename"), from, errno);
}

}  // namespace

// Copies of this object share the nonce source, including the copy a worker thread holds.
ContentCrypto::ContentCrypto(std::shared_ptr<NonceSource> nonces) : nonces_(std::move(nonces)) {}

QByteArray ContentCrypto::encryptBytes(const QByteArray& plaintext, const QByteArray& key,
                                       const ContentStreamParams& params) const {
  requireKey(key);
  const qint64 length = plaintext.size();
  const qint64 blocks = contentCryptoBlockCount(length);
  // Left uninitialised because the header and the sealed blocks together fill exactly this length.
  QByteArray object(contentCryptoCiphertextLength(length), Qt::Uninitialized);
  const QByteArray header = buildContentCryptoHeader(params.dekVersion);
  std::memcpy(object.data(), header.constData(), kContentCryptoHeaderLength);

  GcmBlockSealer sealer(*nonces_, key, params);
  qint64 offset = kContentCryptoHeaderLength;
  for (qint64 index = 0; index < blocks; ++index) {
    const qint64 start = index * kContentCryptoBlockSize;
    // The last slice is cut at the end of the text: with block size B, a text of B + 10 bytes
    // gives slices of B and 10. An empty text still has one block, of length 0, which is also the
    // final one.
    const qint64 sliceLength = std::min(length, start + kContentCryptoBlockSize) - start;
    offset += sealer.seal(plaintext.constData() + start, sliceLength, index, index == blocks - 1,
                          object.data() + offset);
  }
  return object;
}

QCoro::Task<EncryptedFileResult> ContentCrypto::encryptFile(QString srcPath, QString dstPath,
                                                            CancellationToken token, QByteArray key,
                                                            ContentStreamParams params) const {
  token.throwIfCancelled();
  // The token belongs to the event loop's thread; the worker sees its cancel through a flag.
  auto cancelled = std::make_shared<std::atomic<bool>>(false);
  // Must stay a named local: it keeps the cancel callback registered until the coroutine ends.
  const auto subscription = token.onCancelled([cancelled] { cancelled->store(true); });
  // Exactly one of the two is set: the result on success, the error otherwise.
  struct Outcome {
    std::optional<EncryptedFileResult> result;
    std::exception_ptr error;
  };
  // The worker holds a copy (the nonce source is shared): the crypto object that started it
  // may be gone before the worker ends.
  QFuture<Outcome> future =
      QtConcurrent::run([crypto = *this, srcPath, dstPath, cancelled, key, params] {
        Outcome outcome;
        try {
          outcome.result = crypto.encryptFileBlocking(srcPath, dstPath, *cancelled, key, params);
        } catch (...) {
          outcome.error = std::current_exception();
        }
        return outcome;
      });
  Outcome outcome = co_await future;
  if (outcome.error)
    std::rethrow_exception(outcome.error);
  co_return std::move(*outcome.result);
}

// Refuses a bad key, equal paths, an early cancel and a version outside u32 before it touches the
// disk. The source is opened before the temporary file is created, so a missing source leaves no
// file behind.
EncryptedFileResult ContentCrypto::encryptFileBlocking(const QString& srcPath,
                                                       const QString& dstPath,
                                                       const std::atomic<bool>& cancelled,
                                                       const QByteArray& key,
                                                       const ContentStreamParams& params) const {
  requireKey(key);
  if (samePath(srcPath, dstPath))
    throw InvalidArgumentException(
        QStringLiteral("dstPath: must differ from srcPath — encrypting in place destroys the "
                       "source"));
  if (cancelled.load())
    throw OperationCancelledException();
  const QByteArray header = buildContentCryptoHeader(params.dekVersion);
  createPrivateDirectories(QFileInfo(dstPath).absolutePath());

  FileDescriptor source(::open(QFile::encodeName(srcPath).constData(), O_RDONLY | O_CLOEXEC));
  if (source.get() < 0)
    throw FileIoException::fromErrno(QStringLiteral("open"), srcPath, errno);
  const QString tempPath = dstPath + QStringLiteral(".tmp-") +
                           QString::number(QRandomGenerator::global()->generate(), 16);
  // O_EXCL makes a clash of random names fail instead of overwriting another file, and mode 0600
  // keeps the object to its owner.
  FileDescriptor target(::open(QFile::encodeName(tempPath).constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
  if (target.get() < 0)
    throw FileIoException::fromErrno(QStringLiteral("create"), tempPath, errno);

  // From here on the temporary file exists, so each later step that can fail belongs inside the
  // try block.
  EncryptedFileResult result;
  result.path = dstPath;
  try {
    writeAll(target.get(), header.constData(), header.size(), tempPath);
    qint64 written = header.size();

    // Two plaintext buffers alternate: reading the next block first tells whether the current
    // one is the last, without knowing the file's length.
    std::vector<char> current(kContentCryptoBlockSize);
    std::vector<char> next(kContentCryptoBlockSize);
    // Room for one full block and its overhead, used again for each block.
    std::vector<char> sealed(kContentCryptoBlockSize + kContentCryptoBlockOverhead);
    GcmBlockSealer sealer(*nonces_, key, params);
    // For an empty file this is 0, and the loop still seals one empty final block.
    qint64 currentLength = readFull(source.get(), current.data(), kContentCryptoBlockSize, srcPath);
    for (qint64 index = 0;; ++index) {
      if (cancelled.load())
        throw OperationCancelledException();
      const qint64 nextLength =
          readFull(source.get(), next.data(), kContentCryptoBlockSize, srcPath);
      // With block size B, a file of exactly B bytes finds nothing in the look-ahead, so its only
      // block is final and no empty block follows. For B + 10 bytes the first round sees 10 more,
      // and the second, holding those 10, is the last.
      const bool isLast = nextLength == 0;
      const qint64 sealedLength =
          sealer.seal(current.data(), currentLength, index, isLast, sealed.data());
      writeAll(target.get(), sealed.data(), sealedLength, tempPath);
      written += sealedLength;
      result.plaintextBytes += currentLength;
      result.blockCount += 1;
      if (isLast)
        break;
      // Exchanges the buffers without copying; the block just written is overwritten by the next
      // read.
      current.swap(next);
      currentLength = nextLength;
    }
    // Closed before the rename, since a delayed write error may only show up here.
    if (target.close() != 0)
      throw FileIoException::fromErrno(QStringLiteral("close"), tempPath, errno);
    // Compares the bytes written with the length formula before the move, so an object of the
    // wrong size never replaces the destination.
    const qint64 expected = contentCryptoCiphertextLength(result.plaintextBytes);
    if (written != expected)
      throw StateException(QStringLiteral("chunked object size ") + QString::number(written) +
                           QStringLiteral(" != ") + QString::number(expected) +
                           QStringLiteral(" for ") + QString::number(result.plaintextBytes) +
                           QStringLiteral(" plaintext bytes (block size ") +
                           QString::number(kContentCryptoBlockSize) + u')');
    result.ciphertextBytes = written;
    moveOver(tempPath, dstPath);
  } catch (...) {
    // Does nothing when the file was already closed above.
    target.close();
    removePartial(tempPath);
    throw;
  }
  kLog.fine(QStringLiteral("encrypted file: blocks=") + QString::number(result.blockCount) +
            QStringLiteral(" plaintext=") + QString::number(result.plaintextBytes) +
            QStringLiteral(" ciphertext=") + QString::number(result.ciphertextBytes) +
            QStringLiteral(" blockSize=") + QString::number(kContentCryptoBlockSize));
  return result;
}

}  // namespace orvane
