// The audio preparer over the real transcoder ladder, and the client's own checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include "core/src/api/api_client.h"
#include "core/src/api/api_exception.h"
#include "core/src/api/api_localized_exception.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/collection_content_audio_preparer.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/content_collection_disabled_exception.h"
#include "tests/support/content_object_verifier.h"
#include "tests/support/failure_of.h"
#include "tests/support/fake_app_paths.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/service/loopback_service.h"

namespace orvane {
namespace {

using test::failureOf;
using test::runTask;

const QByteArray kKey(32, '\x11');

// A short 16 kHz mono 16-bit PCM WAV file.
QByteArray wavBytes() {
  QByteArray pcm;
  for (int i = 0; i < 1600; ++i) {
    const qint16 sample = static_cast<qint16>((i % 40) * 400 - 8000);
    pcm.append(reinterpret_cast<const char*>(&sample), 2);
  }
  auto le32 = [](quint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
  };
  auto le16 = [](quint16 v) {
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
  };
  return "RIFF" + le32(36 + pcm.size()) + "WAVEfmt " + le32(16) + le16(1) + le16(1) + le32(16000) +
         le32(32000) + le16(2) + le16(16) + "data" + le32(pcm.size()) + pcm;
}

class CollectionAudioPreparerTest : public ::testing::Test {
 protected:
  void SetUp() override { runTask(paths.ensureDirectories()); }

  QString writeRecording(const QByteArray& bytes) {
    const QString path = QDir(paths.recordingsDir()).filePath(QStringLiteral("rec-1.wav"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }

  test::FakeAppPaths paths;
  CollectionContentAudioPreparer preparer{paths, nullptr};
  ContentStreamParams params{QStringLiteral("ci-1"), QStringLiteral("audio"), 3};
};

TEST_F(CollectionAudioPreparerTest, EncryptsTheFlacBesideItAndCleansUp) {
  const PreparedContentAudio prepared =
      runTask(preparer.prepare(CancellationToken(), kKey, params, writeRecording(wavBytes())));

  const QFileInfo flac(prepared.flacPath);
  const QFileInfo enc(prepared.encryptedPath);
  EXPECT_EQ(flac.absolutePath(), QFileInfo(paths.collectionTempDir()).absoluteFilePath());
  EXPECT_EQ(enc.absolutePath(), flac.absolutePath());
  EXPECT_EQ(enc.fileName(), QStringLiteral("rec-1.enc"));
  EXPECT_EQ(prepared.durationMs, 100);
  EXPECT_EQ(prepared.sourceSampleRate, 16000);

  QFile flacFile(prepared.flacPath), encFile(prepared.encryptedPath);
  ASSERT_TRUE(flacFile.open(QIODevice::ReadOnly));
  ASSERT_TRUE(encFile.open(QIODevice::ReadOnly));
  EXPECT_EQ(test::decryptContentObject(encFile.readAll(), kKey, params), flacFile.readAll());

  preparer.cleanUp(prepared);
  EXPECT_FALSE(flac.exists());
  EXPECT_FALSE(QFileInfo::exists(prepared.encryptedPath));
}

TEST_F(CollectionAudioPreparerTest, FailuresLeaveNoFilesBehind) {
  const auto unreadable = failureOf<AudioTranscodeException>(
      preparer.prepare(CancellationToken(), kKey, params, writeRecording("not a wav at all")));
  ASSERT_TRUE(unreadable);

  const auto badKey = failureOf<ApiLocalizedException>(preparer.prepare(
      CancellationToken(), QByteArray(5, 'k'), params, writeRecording(wavBytes())));
  ASSERT_TRUE(badKey);
  EXPECT_EQ(badKey->errorMessage().key, QStringLiteral("errorEncryptedFile"));

  CancellationToken cancelled;
  cancelled.cancel();
  EXPECT_TRUE(failureOf<OperationCancelledException>(
      preparer.prepare(cancelled, kKey, params, writeRecording(wavBytes()))));

  EXPECT_TRUE(QDir(paths.collectionTempDir()).isEmpty());
}

class ContentCollectionClientTest : public ::testing::Test {
 protected:
  test::LoopbackService service;
  test::FakeScheduler scheduler;
  ApiClient api{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  ContentCollectionClient client{api};
};

TEST_F(ContentCollectionClientTest, OnlyA403DisabledAnswerMeansCollectionIsOff) {
  const QString items = QStringLiteral("/api/client/v1/content/items");
  CreateContentItemRequest request;
  request.clientItemId = QStringLiteral("r-1");
  request.mode = QStringLiteral("voice_input");
  struct Case {
    int status;
    const char* code;
    bool disabled;
  };
  for (const Case c :
       {Case{403, "content_collection_disabled", true}, Case{403, "forbidden", false},
        Case{404, "content_collection_disabled", false}}) {
    service.respondJson("POST", items, c.status,
                        QByteArray(R"({"error": {"code": ")") + c.code + R"(", "message": "m"}})");
    if (c.disabled) {
      EXPECT_TRUE(failureOf<ContentCollectionDisabledException>(
          client.createItem(QStringLiteral("dev"), request)));
    } else {
      const auto error = failureOf<ApiException>(client.createItem(QStringLiteral("dev"), request));
      ASSERT_TRUE(error) << c.status << c.code;
      EXPECT_EQ(error->statusCode(), c.status);
    }
  }
}

TEST_F(ContentCollectionClientTest, AnEmptyEncryptedFileFailsBeforeAnyRequest) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("rec.enc"));
  QFile(path).open(QIODevice::WriteOnly);
  const auto error = failureOf<ApiException>(
      client.uploadAudio(QStringLiteral("dev"), QStringLiteral("R-1"), path, 3));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind(), ApiErrorKind::transport);
  EXPECT_EQ(error->messageText(), QStringLiteral("音频文件为空"));
  EXPECT_FALSE(error->cancelled());
  EXPECT_TRUE(service.requests().isEmpty());
}

}  // namespace
}  // namespace orvane
