/*
 * Encrypts byte patterns and files with ContentCrypto and opens the results with the separate
 * verifier from the test support, so an object is judged by its format and not by the code that
 * wrote it. An object is a 16-byte header followed by blocks of up to 65536 plaintext bytes, each
 * 28 bytes longer once encrypted. The tests cover the lengths around a block boundary, what each
 * object is bound to, the exact bytes of header and associated data, the refused arguments, and
 * the files left after a failed or cancelled run. They share one key, one set of stream parameters
 * and one repeatable pattern.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

#include "core/src/crypto/content_crypto.h"
#include "core/src/crypto/content_crypto_exception.h"
#include "core/src/crypto/content_crypto_format.h"
#include "core/src/util/invalid_argument_exception.h"
#include "tests/support/content_object_verifier.h"
#include "tests/support/run_task.h"

namespace orvane {
namespace {

using test::decryptContentObject;

const QByteArray kKey(32, '\x5a');

ContentStreamParams params(QString kind = QStringLiteral("polished")) {
  return {QStringLiteral("item-7f3a"), std::move(kind), 3};
}

// Repeatable bytes: index 0 gives 7, index 1 gives 38. As 31 is odd, the values run through all
// 256 bytes before repeating, and 65536 is a multiple of 256, so each full block of a pattern
// holds the same plaintext.
QByteArray pattern(qint64 length) {
  QByteArray bytes(length, Qt::Uninitialized);
  for (qint64 i = 0; i < length; ++i)
    bytes[i] = static_cast<char>((i * 31 + 7) & 0xFF);
  return bytes;
}

// Returns why decryption failed. If the object is accepted, the test is marked as failed and
// invalidKeySize is returned, a kind none of the callers expects, so their comparison fails as
// well. Exceptions of other types pass through.
ContentCryptoErrorKind decryptFailure(const QByteArray& object, const ContentStreamParams& p,
                                      const QByteArray& key = kKey) {
  try {
    decryptContentObject(object, key, p);
  } catch (const ContentCryptoException& error) {
    return error.kind();
  }
  ADD_FAILURE() << "object was accepted";
  return ContentCryptoErrorKind::invalidKeySize;
}

QByteArray readAll(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

// Sets a flag on its second nonce: the worker's cancel arrives during the block loop.
class CancellingNonceSource : public NonceSource {
 public:
  explicit CancellingNonceSource(std::atomic<bool>& flag) : flag_(flag) {}
  QByteArray nonceFor() override {
    // The flag is set, yet a proper nonce is still returned, so the encryption sees no error from
    // this source. It has to notice the flag itself while blocks are left to write.
    if (++calls_ == 2)
      flag_.store(true);
    return inner_.nonceFor();
  }

 private:
  std::atomic<bool>& flag_;
  int calls_ = 0;
  SecureRandomNonceSource inner_;
};

struct SizeCase {
  qint64 plaintext;
  qint64 blocks;
};

class ContentCryptoSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ContentCryptoSizes, BytesAndFilesDecryptToTheirPlaintext) {
  const auto [length, blocks] = GetParam();
  const QByteArray plain = pattern(length);
  // For 65537 bytes this is 16 + 65537 + 2 * 28 = 65609. Empty input still makes one block, so its
  // object is 44 bytes long and not just a header.
  const qint64 expectedLength = 16 + length + 28 * blocks;
  EXPECT_EQ(contentCryptoCiphertextLength(length), expectedLength);

  ContentCrypto crypto;
  const QByteArray object = crypto.encryptBytes(plain, kKey, params());
  EXPECT_EQ(object.size(), expectedLength);
  EXPECT_EQ(object.left(16), buildContentCryptoHeader(3));
  EXPECT_EQ(decryptContentObject(object, kKey, params()), plain);

  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("rec.flac"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(plain);
  file.close();
  // The folder "nested" does not exist yet, so encryptFile has to create it. The listing further
  // down then shows that the target is the one file in it, with no working file left beside it.
  const QString target = dir.filePath(QStringLiteral("nested/rec.enc"));
  const auto result = test::runTask(crypto.encryptFile(source, target, CancellationToken(), kKey,
                                                       params(QStringLiteral("audio"))));
  EXPECT_EQ(result, (EncryptedFileResult{target, length, expectedLength, blocks}));
  EXPECT_EQ(decryptContentObject(readAll(target), kKey, params(QStringLiteral("audio"))), plain);
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("nested"))).entryList(QDir::Files),
            QStringList{QStringLiteral("rec.enc")});
}

// The lengths sit on the edges: empty, one byte, exactly one block, one byte more, and an exact
// multiple. Three full blocks must stay three, without an empty fourth.
INSTANTIATE_TEST_SUITE_P(Lengths, ContentCryptoSizes,
                         ::testing::Values(SizeCase{0, 1}, SizeCase{1, 1}, SizeCase{65536, 1},
                                           SizeCase{65537, 2}, SizeCase{3 * 65536, 3}));

TEST(ContentCrypto, ObjectsAreBoundToTheirItemKindVersionAndBlocks) {
  ContentCrypto crypto;
  const QByteArray object = crypto.encryptBytes(pattern(65537), kKey, params());

  // A wrong item, kind or key shows up only when a block fails to authenticate. The key version is
  // also written in the header, so a wrong one is reported by its own kind.
  EXPECT_EQ(decryptFailure(object, {QStringLiteral("item-other"), QStringLiteral("polished"), 3}),
            ContentCryptoErrorKind::blockAuthenticationFailed);
  EXPECT_EQ(decryptFailure(object, params(QStringLiteral("asr_raw"))),
            ContentCryptoErrorKind::blockAuthenticationFailed);
  EXPECT_EQ(decryptFailure(object, {QStringLiteral("item-7f3a"), QStringLiteral("polished"), 4}),
            ContentCryptoErrorKind::dekVersionMismatch);
  EXPECT_EQ(decryptFailure(object, params(), QByteArray(32, '\x01')),
            ContentCryptoErrorKind::blockAuthenticationFailed);

  QByteArray tampered = object;
  // The changed byte is at 16 + 65536 + 28 + 12 = 65592, twelve bytes into the second block. The
  // message names block 1 because blocks are counted from zero.
  tampered[16 + 65536 + 28 + 12] = static_cast<char>(tampered[16 + 65536 + 28 + 12] ^ 0x01);
  try {
    decryptContentObject(tampered, kKey, params());
    FAIL() << "tampered block accepted";
  } catch (const ContentCryptoException& error) {
    EXPECT_EQ(error.kind(), ContentCryptoErrorKind::blockAuthenticationFailed);
    EXPECT_EQ(error.toString(),
              QStringLiteral("ContentCryptoException(blockAuthenticationFailed): 第 1 块认证失败"));
  }

  // The cut falls exactly between the blocks, so what remains is a header and one whole block. It
  // must still be reported as truncated rather than read as a shorter text.
  EXPECT_EQ(decryptFailure(object.left(16 + 65536 + 28), params()),
            ContentCryptoErrorKind::truncated);
  QByteArray unencrypted = object;
  unencrypted[0] = 'X';
  EXPECT_EQ(decryptFailure(unencrypted, params()), ContentCryptoErrorKind::magicMismatch);
  EXPECT_EQ(decryptFailure(object.left(15), params()), ContentCryptoErrorKind::headerTooShort);
}

TEST(ContentCrypto, EveryEncryptionDrawsFreshNonces) {
  ContentCrypto crypto;
  const QByteArray plain = pattern(100);
  EXPECT_NE(crypto.encryptBytes(plain, kKey, params()), crypto.encryptBytes(plain, kKey, params()));
}

TEST(ContentCrypto, LayoutOfHeaderAndAssociatedData) {
  EXPECT_EQ(buildContentCryptoHeader(0x01020304),
            QByteArray::fromHex("4c4d54483101010203040001000000 00").replace(' ', ""));
  // Item id and kind each follow their own four-byte length, so "ab" with "c" cannot give the same
  // bytes as "a" with "bc". After them come the block index in eight bytes, the key version in
  // four, and the flag in the last byte.
  EXPECT_EQ(buildContentCryptoChunkAad({QStringLiteral("ab"), QStringLiteral("audio"), 7}, 0, true),
            QByteArray::fromHex("01"
                                "00000002"
                                "6162"
                                "00000005"
                                "617564696f"
                                "0000000000000000"
                                "00000007"
                                "01"));
  // The fixed fields take 1 + 4 + 4 + 8 + 4 + 1 = 22 bytes; "item-7f3a" adds 9 and "polished" 8.
  EXPECT_EQ(buildContentCryptoChunkAad(params(), 5, false).size(), 22 + 9 + 8);
}

TEST(ContentCrypto, RefusesValuesOutsideTheFormat) {
  // The version is stored in four bytes, so 2^32 is the first value that does not fit. It must be
  // refused, as cutting it down would write version 0.
  EXPECT_THROW(buildContentCryptoHeader(qint64{1} << 32), InvalidArgumentException);
  EXPECT_THROW(buildContentCryptoChunkAad(params(), -1, false), InvalidArgumentException);
  EXPECT_THROW(contentCryptoCiphertextLength(-1), InvalidArgumentException);
  ContentCrypto crypto;
  ContentStreamParams tooNew = params();
  tooNew.dekVersion = qint64{1} << 32;
  EXPECT_THROW(crypto.encryptBytes("x", kKey, tooNew), InvalidArgumentException);
  for (const int size : {31, 33}) {
    try {
      crypto.encryptBytes("x", QByteArray(size, 'k'), params());
      FAIL() << "key accepted";
    } catch (const ContentCryptoException& error) {
      EXPECT_EQ(error.kind(), ContentCryptoErrorKind::invalidKeySize);
    }
  }
}

TEST(ContentCrypto, FileEncryptionLeavesNothingBehindWhenRefusedOrCancelled) {
  QTemporaryDir dir;
  const QString source = dir.filePath(QStringLiteral("rec.wav"));
  QFile file(source);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Four blocks, the last one of 5 bytes, so a cancel at the second nonce comes while there is
  // still work to do.
  file.write(pattern(3 * 65536 + 5));
  file.close();
  const QString target = dir.filePath(QStringLiteral("rec.enc"));
  ContentCrypto crypto;

  EXPECT_THROW(test::runTask(crypto.encryptFile(source, target, CancellationToken(),
                                                QByteArray(31, 'k'), params())),
               ContentCryptoException);
  // Writing onto the source would destroy the recording. The last check of this test compares the
  // source with its pattern again to show that it was not touched.
  EXPECT_THROW(
      test::runTask(crypto.encryptFile(source, source, CancellationToken(), kKey, params())),
      InvalidArgumentException);
  CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_THROW(test::runTask(crypto.encryptFile(source, target, cancelled, kKey, params())),
               OperationCancelledException);

  std::atomic<bool> flag{false};
  // The nonce source and the blocking call share one flag: the source sets it during the run and
  // the encryption reads it. The cancelled token above covers the other moment, a cancel before
  // the work begins.
  ContentCrypto cancelling(std::make_shared<CancellingNonceSource>(flag));
  EXPECT_THROW(cancelling.encryptFileBlocking(source, target, flag, kKey, params()),
               OperationCancelledException);

  // One listing after all four attempts covers the bad key, the equal paths, the early cancel and
  // the late one together.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("rec.wav")});
  EXPECT_EQ(readAll(source), pattern(3 * 65536 + 5));
}

}  // namespace
}  // namespace orvane
