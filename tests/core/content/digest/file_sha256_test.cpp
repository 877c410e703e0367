// SHA-256 of files in a temporary folder, checked against known digests.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

#include "core/src/content/file_sha256.h"
#include "core/src/content/streaming_sha256.h"
#include "core/src/util/file_io_exception.h"
#include "core/src/util/state_exception.h"
#include "tests/support/failure_of.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

const QString kEmptyDigest =
    QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

QString expectedDigest(const QByteArray& bytes) {
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class FileSha256Test : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  QString write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
};

TEST(StreamingSha256Test, FinishesOnce) {
  StreamingSha256 sha;
  sha.add("ab");
  sha.add({});
  sha.add("c");
  EXPECT_EQ(sha.finish(),
            QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
  EXPECT_THROW(sha.add("d"), StateException);
  try {
    sha.finish();
    FAIL();
  } catch (const StateException& error) {
    EXPECT_EQ(error.message(), QStringLiteral("StreamingSha256 already finished"));
  }
}

TEST_F(FileSha256Test, DigestsAcrossChunkBoundaries) {
  // Empty, one byte short of a chunk, exactly one chunk (then a 0-byte read), and a chunk and
  // a bit.
  for (const qsizetype size :
       {qsizetype(0), qsizetype(1'048'575), qsizetype(1'048'576), qsizetype(1'048'576 + 7)}) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
      bytes[i] = static_cast<char>((i * 31) & 0xff);
    const QString path = write(QStringLiteral("f%1").arg(size), bytes);
    const QString expected = size == 0 ? kEmptyDigest : expectedDigest(bytes);
    EXPECT_EQ(sha256HexOfFile(path), expected) << size;
    EXPECT_EQ(test::runTask(sha256HexOfFileInBackground(path)), expected) << size;
  }
}

TEST_F(FileSha256Test, ACancelledTokenFailsBeforeTheFirstRead) {
  const QString path = write(QStringLiteral("a"), "abc");
  CancellationToken token;
  token.cancel();
  EXPECT_THROW(sha256HexOfFile(path, token), OperationCancelledException);
  EXPECT_TRUE(
      test::failureOf<OperationCancelledException>(sha256HexOfFileInBackground(path, token)));
}

TEST_F(FileSha256Test, AMissingFileFailsAsFileIo) {
  EXPECT_THROW(sha256HexOfFile(dir.filePath(QStringLiteral("none"))), FileIoException);
  EXPECT_TRUE(test::failureOf<FileIoException>(
      sha256HexOfFileInBackground(dir.filePath(QStringLiteral("none")))));
}

}  // namespace
}  // namespace orvane
