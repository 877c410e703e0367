#pragma once

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/auth/upload_prerequisites.h"
#include "core/src/content/content_audio_given_up.h"
#include "core/src/content/content_upload_record.h"
#include "core/src/content/content_upload_run_summary.h"
#include "core/src/crypto/content_crypto.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/cancellation_token.h"
#include "core/src/util/instant.h"

namespace orvane {

class Clock;
class ContentAudioPreparer;
class ContentUploadRecords;
class ContentUploadTransport;
class Scheduler;

// Uploads, in the background and with the user's consent, the texts and recordings of pending
// history records, encrypted with the account's content key. It works in sweeps, 15 s apart:
// each sweep uploads the due records one at a time and writes their progress back through the
// records adapter. Failed records wait with an exponential backoff; failures the service will
// not accept on a retry end a record's upload. Everything runs on the event loop.
class ContentUploadQueue {
 public:
  using SweepCallback = std::function<void(const ContentUploadRunSummary&)>;
  using AudioGivenUpCallback = std::function<void(const ContentAudioGivenUp&)>;

  struct Options {
    QString appVersion;
    // Only recordings inside this folder (links resolved) are read for upload.
    QString recordingsDir;
    ContentAudioPreparer* audioPreparer = nullptr;  // none: texts only
    AudioGivenUpCallback onAudioGivenUp;            // may be empty
  };

  // Every collaborator must outlive the queue.
  ContentUploadQueue(ContentUploadRecords& records, ContentUploadTransport& transport,
                     const Clock& clock, Scheduler& scheduler, Options options,
                     ContentCrypto crypto = ContentCrypto());
  ContentUploadQueue(const ContentUploadQueue&) = delete;
  ContentUploadQueue& operator=(const ContentUploadQueue&) = delete;
  // Stop it first (stop()): a sweep still running ends at its next step without touching the
  // queue.
  ~ContentUploadQueue();

  // Starts the sweep loop unless one runs; `onSweep` gets every sweep's summary.
  void start(SweepCallback onSweep);
  // Ends the loop and cancels running uploads; completes when the loop and every sweep on
  // demand have ended (a sweep that outlived stop() would go on uploading).
  QCoro::Task<void> stop();
  // One sweep; may overlap the loop's sweep (records in flight are left to it).
  QCoro::Task<ContentUploadRunSummary> runOnce();
  bool isRunning() const { return loopEnded_.has_value(); }

  // Records with at least three failed transcodings of their recording.
  static qint64 countAudioGivenUp(const QList<ContentUploadRecord>& records);

  static constexpr qint64 kAudioTranscodeLimit = 3;

 private:
  enum class OutcomeKind { uploaded, skipped, failed, retryLater, prerequisitesRefused };
  struct Outcome {
    OutcomeKind kind = OutcomeKind::uploaded;
    qint64 attempts = 0;
  };

  QCoro::Task<void> loop(SweepCallback onSweep, AsyncLatch ended);
  QCoro::Task<ContentUploadRunSummary> sweep();
  void sweepEnded();
  QCoro::Task<Outcome> upload(ContentUploadRecord record, UploadPrerequisites prerequisites,
                              CancellationToken token);
  QCoro::Task<void> uploadRecord(ContentUploadRecord record, UploadPrerequisites prerequisites,
                                 CancellationToken token);
  // `recordingPath`: the record's recording, checked and with every link resolved.
  QCoro::Task<void> uploadAudio(ContentUploadRecord record, QString itemId,
                                UploadPrerequisites prerequisites, CancellationToken token,
                                QString recordingPath);
  void notePrerequisiteFailure(Instant now, const QString& error);

  ContentUploadRecords& records_;
  ContentUploadTransport& transport_;
  const Clock& clock_;
  Scheduler& scheduler_;
  Options options_;
  ContentCrypto crypto_;

  QHash<QString, Instant> retryAt_;
  // Consecutive refusals of the credential or key per record (401, 403): they set its own
  // backoff, so a refused record never holds up the others. Cleared once the record leaves
  // the queue.
  QHash<QString, qint64> refusals_;
  QHash<QString, CancellationToken> inFlight_;
  qint64 prerequisiteFailures_ = 0;
  std::optional<Instant> prerequisiteRetryAt_;
  std::optional<AsyncLatch> loopEnded_;  // set while a loop exists
  bool stopping_ = false;
  CancellationToken sleepWaker_;
  int activeSweeps_ = 0;
  std::optional<AsyncLatch> sweepsEnded_;  // set when the last running sweep ends
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane
