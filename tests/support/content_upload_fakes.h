/*
 * Lets a test steer the steps before an upload while item creation and encryption stay real.
 * ScriptedUploadTransport answers consent and prerequisites from its public fields and forwards
 * the rest to the given client. CopyingAudioPreparer writes its two files into a folder and
 * encrypts with ContentCrypto under the key it is handed. Tests set the fields before a call and
 * read the counters and paths afterwards.
 */
#pragma once

// Test doubles for the content upload queue's collaborators above the real service client.

#include <QDir>
#include <QFile>
#include <QStringList>

#include "core/src/api/api_exception.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/content_audio_preparer.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/content_upload_transport.h"
#include "core/src/crypto/content_crypto.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Consent and prerequisites as the test sets them; the calls go to the real client.
class ScriptedUploadTransport final : public ContentUploadTransport {
 public:
  // Keeps a reference, so the client must outlive this object.
  explicit ScriptedUploadTransport(ContentCollectionClient& client) : client_(client) {}

  bool isCollectionEnabled() const override { return enabled; }
  QCoro::Task<UploadPrerequisites> prerequisites() override {
    // Counted before the wait, so a test can see that a held call has arrived. `prerequisitesFail`
    // and the value are read after it and may still be changed meanwhile.
    ++prerequisiteCalls;
    co_await prerequisitesOutcome.pass();
    if (prerequisitesFail)
      throw ApiException::notSignedIn();
    co_return UploadPrerequisites(prerequisitesValue);
  }
  QCoro::Task<ContentItemAccepted> createItem(QString credential,
                                              CreateContentItemRequest request) override {
    co_return co_await client_.createItem(credential, request);
  }
  ContentCollectionClient& client() override { return client_; }

  bool enabled = true;
  bool prerequisitesFail = false;
  int prerequisiteCalls = 0;
  // Held: the account service does not answer.
  FakeOutcome prerequisitesOutcome;
  UploadPrerequisites prerequisitesValue{QStringLiteral("dev-cred"),
                                         ContentDek{7, QByteArray(32, '\x2a')}};

 private:
  ContentCollectionClient& client_;
};

// Encrypts the recording as it is (no transcoding), or fails to transcode while told to.
class CopyingAudioPreparer final : public ContentAudioPreparer {
 public:
  explicit CopyingAudioPreparer(QString folder) : folder_(std::move(folder)) {}

  QCoro::Task<PreparedContentAudio> prepare(CancellationToken token, QByteArray key,
                                            ContentStreamParams params,
                                            QString recordingPath) override {
    // Noted before the failure check, so failed attempts are listed too.
    prepared.append(recordingPath);
    // Counts down: 2 makes the next two calls throw and the third succeed.
    if (transcodeFailures > 0) {
      --transcodeFailures;
      throw AudioTranscodeException(AudioTranscodeErrorKind::conversionFailed,
                                    QStringLiteral("broken recording"));
    }
    PreparedContentAudio out;
    // The names are fixed, so a second call replaces the files of the first.
    out.flacPath = QDir(folder_).filePath(QStringLiteral("rec.flac"));
    out.encryptedPath = QDir(folder_).filePath(QStringLiteral("rec.enc"));
    // QFile::copy does not overwrite, so a leftover file would otherwise be encrypted in place of
    // this recording.
    QFile::remove(out.flacPath);
    QFile::copy(recordingPath, out.flacPath);
    out.durationMs = 1500;
    out.sourceSampleRate = 48000;
    const ContentCrypto crypto;
    co_await crypto.encryptFile(out.flacPath, out.encryptedPath, token, key, params);
    co_return out;
  }
  void cleanUp(const PreparedContentAudio& p) override {
    QFile::remove(p.encryptedPath);
    QFile::remove(p.flacPath);
    ++cleanUps;
  }

  int transcodeFailures = 0;
  int cleanUps = 0;
  QStringList prepared;

 private:
  QString folder_;
};

}  // namespace orvane::test
