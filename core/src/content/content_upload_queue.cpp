/*
 * Runs upload sweeps as coroutines on one event loop. start() launches loop(), which calls
 * runOnce() and then sleeps; sweep() picks the due records, fetches the prerequisites once and
 * hands each record to upload(), which runs uploadRecord() and turns its result or exception into
 * saved progress and an Outcome. From that, sweep() sets the record's next retry time. The queue
 * can be destroyed while a sweep is suspended, so the sweep's coroutines keep their own copy of
 * the alive_ pointer and check the flag after resuming, before they touch a member. Overlapping
 * sweeps and stop() coordinate through inFlight_, stopping_ and activeSweeps_.
 */
#include "core/src/content/content_upload_queue.h"

#include <algorithm>

#include "core/src/api/api_exception.h"
#include "core/src/api/content_audio_metadata.h"
#include "core/src/audio/audio_transcode_exception.h"
#include "core/src/content/content_audio_preparer.h"
#include "core/src/content/content_collection_client.h"
#include "core/src/content/content_collection_disabled_exception.h"
#include "core/src/content/content_text_upload.h"
#include "core/src/content/content_upload_policy.h"
#include "core/src/content/content_upload_records.h"
#include "core/src/content/content_upload_skip.h"
#include "core/src/content/content_upload_transport.h"
#include "core/src/content/recording_path_guard.h"
#include "core/src/util/clock.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"
#include "core/src/util/wire_enum.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.content"));
// Counted from the end of one loop sweep to the start of the next, so a long sweep pushes the
// following ones back instead of overlapping them.
constexpr Millis kSweepInterval{15000};

// Rethrows the exception to learn its type, so `error` must not be null. Types without a text of
// their own still give a fixed one.
QString describe(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const OrvaneException& e) {
    return e.toString();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

// The service will not take the record on a retry: a 4xx other than 408 and 429.
bool isFinal(const ApiException& error) {
  // An error without an HTTP status is never final, so its record is retried. 404 is final; 429
  // and 503 are not.
  const auto status = error.statusCode();
  return error.kind() == ApiErrorKind::http && status && *status >= 400 && *status <= 499 &&
         *status != 408 && *status != 429;
}

// The credential or the key was refused: the account, not the record, is at fault, so the
// whole sweep waits as when the prerequisites could not be had.
bool isPrerequisiteRefusal(const ApiException& error) {
  const auto status = error.statusCode();
  if (error.kind() != ApiErrorKind::http || !status)
    return false;
  // A 403 that carries this code is no refusal: if it arrives as an ApiException, upload() goes on
  // to isFinal(), which accepts it as a 4xx.
  return *status == 401 ||
         (*status == 403 && error.code() != QStringLiteral("content_collection_disabled"));
}

// Both createItem() calls for a record start from this request, so they carry the same
// clientItemId, the record's own id. Modes other than multiSpeaker are sent as voice_input.
CreateContentItemRequest itemRequest(const ContentUploadRecord& record, const QString& appVersion) {
  CreateContentItemRequest request;
  request.clientItemId = record.id;
  request.mode = record.mode == RecordingMode::multiSpeaker ? QStringLiteral("meeting")
                                                            : QStringLiteral("voice_input");
  request.collectedAt = record.collectedAt;
  request.pipeline.polishFallback = false;
  request.pipeline.appVersion = appVersion;
  return request;
}

// Ends a coroutine resumed after its queue was destroyed, before it touches the queue.
void ensureAlive(const std::shared_ptr<bool>& alive) {
  if (!*alive)
    throw OperationCancelledException();
}

// Drops a record from the in-flight set however its upload ends (unless the queue is gone).
class InFlightMark {
 public:
  // The id must not be in flight yet: insert() would replace the other upload's token, leaving
  // stop() unable to cancel it, and the first mark destroyed would remove the entry for both.
  // sweep() checks this just before it creates a mark.
  InFlightMark(QHash<QString, CancellationToken>& inFlight, QString id, CancellationToken token,
               std::shared_ptr<bool> alive)
      : inFlight_(inFlight), id_(std::move(id)), alive_(std::move(alive)) {
    inFlight_.insert(id_, std::move(token));
  }
  // A copy would remove the entry a second time, possibly while a later upload of the same record
  // holds it.
  InFlightMark(const InFlightMark&) = delete;
  InFlightMark& operator=(const InFlightMark&) = delete;
  ~InFlightMark() {
    // The hash belongs to the queue, so the reference dangles once the queue is destroyed; the
    // shared flag is what can still be read then.
    if (*alive_)
      inFlight_.remove(id_);
  }

 private:
  QHash<QString, CancellationToken>& inFlight_;
  QString id_;
  std::shared_ptr<bool> alive_;
};

}  // namespace

ContentUploadQueue::ContentUploadQueue(ContentUploadRecords& records,
                                       ContentUploadTransport& transport, const Clock& clock,
                                       Scheduler& scheduler, Options options, ContentCrypto crypto)
    : records_(records),
      transport_(transport),
      clock_(clock),
      scheduler_(scheduler),
      options_(std::move(options)),
      crypto_(std::move(crypto)) {}

// The flag is lowered before anything is cancelled, so a coroutine resumed by a cancellation
// already sees that the queue is going and leaves its members alone.
ContentUploadQueue::~ContentUploadQueue() {
  *alive_ = false;
  for (const CancellationToken& token : std::as_const(inFlight_))
    token.cancel();
  sleepWaker_.cancel();
}

qint64 ContentUploadQueue::countAudioGivenUp(const QList<ContentUploadRecord>& records) {
  return std::count_if(records.begin(), records.end(), [](const ContentUploadRecord& record) {
    return record.upload.audioTranscodeFailures >= kAudioTranscodeLimit;
  });
}

void ContentUploadQueue::start(SweepCallback onSweep) {
  if (loopEnded_)
    return;
  // Both members are set before detach(), because a QCoro task starts running at once, up to its
  // first suspension. While stop() waits for a loop to end, loopEnded_ is still set and a call to
  // start() does nothing.
  stopping_ = false;
  loopEnded_ = AsyncLatch();
  detach(loop(std::move(onSweep), *loopEnded_), kLog, QStringLiteral("content upload loop"));
}

QCoro::Task<void> ContentUploadQueue::loop(SweepCallback onSweep, AsyncLatch ended) {
  const std::shared_ptr<bool> alive = alive_;
  while (true) {
    ContentUploadRunSummary summary;
    try {
      summary = co_await runOnce();
    } catch (...) {
      // runOnce() also throws when the queue was destroyed during the sweep; that ends the loop
      // and is not logged as a failed sweep.
      if (!*alive)
        break;
      kLog.severe(QStringLiteral("content upload sweep failed"),
                  describe(std::current_exception()));
      // A failed sweep does not end the loop: the callback gets an empty summary and the next
      // sweep follows after the usual pause.
      summary = ContentUploadRunSummary();
    }
    if (!*alive || stopping_)
      break;
    if (onSweep) {
      try {
        onSweep(summary);
      } catch (...) {
        kLog.warning(QStringLiteral("onSweep callback threw: ") +
                     describe(std::current_exception()));
      }
    }
    // Checked again because the callback may itself have called stop(). No suspension lies between
    // this check and the sleep, so a stop() cannot slip in between and find only the old token to
    // cancel.
    if (stopping_)
      break;
    // Each pause needs a fresh token, since one that was cancelled would end the next sleep at
    // once.
    sleepWaker_ = CancellationToken();
    try {
      co_await scheduler_.sleep(kSweepInterval, sleepWaker_);
    } catch (const OperationCancelledException&) {
      // woken early by stop()
    }
    if (!*alive || stopping_)
      break;
  }
  // Set through the coroutine's own latch rather than loopEnded_, because this line is also
  // reached after the queue was destroyed.
  ended.set();
}

// stopping_ is raised first, so that sweeps take no further record, then running uploads are
// cancelled and the sleeping loop is woken. With neither a loop nor an active sweep there is
// nothing to wait for.
QCoro::Task<void> ContentUploadQueue::stop() {
  if (!loopEnded_ && activeSweeps_ == 0)
    co_return;
  stopping_ = true;
  for (const CancellationToken& token : std::as_const(inFlight_))
    token.cancel();
  sleepWaker_.cancel();
  if (loopEnded_) {
    const AsyncLatch ended = *loopEnded_;
    co_await ended.wait();
  }
  // A loop rather than one wait, because another runOnce() may have begun by the time this
  // coroutine resumes. The latch is created only when someone waits, and the local copy stays
  // valid after sweepEnded() clears the member.
  while (activeSweeps_ > 0) {
    if (!sweepsEnded_)
      sweepsEnded_ = AsyncLatch();
    const AsyncLatch ended = *sweepsEnded_;
    co_await ended.wait();
  }
  // Cleared only after every sweep has ended, so isRunning() stays true for a stopped loop until
  // no upload is left.
  loopEnded_.reset();
  stopping_ = false;
}

void ContentUploadQueue::sweepEnded() {
  if (--activeSweeps_ > 0 || !sweepsEnded_)
    return;
  // The member is cleared before the latch is set, so a waiter that resumes and finds new sweeps
  // creates a new latch instead of waiting on a spent one.
  const AsyncLatch ended = *sweepsEnded_;
  sweepsEnded_.reset();
  ended.set();
}

QCoro::Task<ContentUploadRunSummary> ContentUploadQueue::runOnce() {
  const std::shared_ptr<bool> alive = alive_;
  ++activeSweeps_;
  // The exception is held back so that activeSweeps_ is lowered on failure as well as on success;
  // otherwise stop() would wait forever. Only then does it reach the caller.
  std::exception_ptr failure;
  ContentUploadRunSummary summary;
  try {
    summary = co_await sweep();
  } catch (...) {
    failure = std::current_exception();
  }
  ensureAlive(alive);
  sweepEnded();
  if (failure)
    std::rethrow_exception(failure);
  co_return summary;
}

// This delay holds back whole sweeps, not single records. It counts from `now`, the start of the
// sweep: the first failure gives 1 s, the fifth in a row 16 s.
void ContentUploadQueue::notePrerequisiteFailure(Instant now, const QString& error) {
  ++prerequisiteFailures_;
  prerequisiteRetryAt_ = now + contentUploadBackoff(prerequisiteFailures_);
  kLog.info(
      QStringLiteral("content upload prerequisites failed (#%1): ").arg(prerequisiteFailures_) +
      error);
}

QCoro::Task<ContentUploadRunSummary> ContentUploadQueue::sweep() {
  // With collection off nothing is sent and no record changes; the summary only tells how many are
  // still pending.
  if (!transport_.isCollectionEnabled()) {
    ContentUploadRunSummary off;
    off.remaining = records_.pendingCount();
    co_return off;
  }
  const QList<ContentUploadRecord> pending = records_.pendingRecords();
  const auto pendingCount = static_cast<qint64>(pending.size());

  // Read once per sweep: the retry times set below count from this moment, not from the end of the
  // upload that failed.
  const Instant now = clock_.now();
  QList<ContentUploadRecord> due;
  for (const ContentUploadRecord& record : pending) {
    const auto deadline = retryAt_.constFind(record.id);
    // A deadline equal to `now` no longer holds the record back, so a delay of zero makes it due
    // at the next sweep.
    const bool waiting = deadline != retryAt_.cend() && *deadline > now;
    if (!inFlight_.contains(record.id) && !waiting)
      due.append(record);
  }
  // The summary for a sweep that sends nothing: all pending records are reported as both retryable
  // and remaining.
  ContentUploadRunSummary deferred;
  deferred.retryable = pendingCount;
  deferred.remaining = pendingCount;
  // Checked before the prerequisites are requested, so an idle sweep makes no such call.
  if (due.isEmpty())
    co_return deferred;
  if (prerequisiteRetryAt_ && *prerequisiteRetryAt_ > now)
    co_return deferred;

  const std::shared_ptr<bool> alive = alive_;
  UploadPrerequisites prerequisites;
  std::optional<QString> prerequisiteError;
  try {
    prerequisites = co_await transport_.prerequisites();
  } catch (...) {
    prerequisiteError = describe(std::current_exception());
  }
  ensureAlive(alive);
  if (prerequisiteError) {
    notePrerequisiteFailure(now, *prerequisiteError);
    co_return deferred;
  }
  // One success ends the series, so a later failure starts again at 1 s.
  prerequisiteFailures_ = 0;
  prerequisiteRetryAt_.reset();

  ContentUploadRunSummary summary;
  // Starts with the records that are waiting or in flight elsewhere: with 5 pending and 3 due, it
  // begins at 2, and the loop below adds to it.
  summary.retryable = pendingCount - static_cast<qint64>(due.size());
  for (const ContentUploadRecord& record : due) {
    // Both conditions can change while this sweep is suspended in an earlier upload: stop() may
    // have been called, or an overlapping sweep may have taken the record. Such records are left
    // pending and counted as retryable.
    if (stopping_ || inFlight_.contains(record.id)) {
      ++summary.retryable;
      continue;
    }
    const CancellationToken token;
    Outcome outcome;
    {
      // The block ends the mark as soon as upload() returns or throws, so the record is out of
      // inFlight_ before its outcome is handled. The token is stored there for stop() and the
      // destructor to cancel.
      const InFlightMark mark(inFlight_, record.id, token, alive);
      outcome = co_await upload(record, prerequisites, token);
    }
    ensureAlive(alive);
    // A retryLater outcome keeps the count, so a refusal that follows another kind of failure
    // continues the longer wait.
    if (outcome.kind != OutcomeKind::prerequisitesRefused &&
        outcome.kind != OutcomeKind::retryLater)
      refusals_.remove(record.id);
    switch (outcome.kind) {
      case OutcomeKind::uploaded:
        ++summary.uploaded;
        retryAt_.remove(record.id);
        break;
      case OutcomeKind::skipped:
        ++summary.skipped;
        retryAt_.remove(record.id);
        break;
      case OutcomeKind::failed:
        ++summary.failed;
        retryAt_.remove(record.id);
        break;
      case OutcomeKind::retryLater:
        ++summary.retryable;
        // Zero attempts mean no wait. Attempts 1 to 4 give 1 to 8 s, which have passed by the
        // loop's next sweep; attempt 5 gives 16 s and can miss one.
        retryAt_.insert(record.id, now + contentUploadBackoff(outcome.attempts));
        break;
      case OutcomeKind::prerequisitesRefused: {
        // The credential or key was refused for this record: it waits on its own schedule of
        // refusals, and the records behind it still go.
        ++summary.retryable;
        // A missing entry starts at 0, so the first refusal counts as 1 and waits 1 s. This count
        // is separate from the record's saved attempts, which a refusal leaves alone.
        const qint64 refusals = ++refusals_[record.id];
        retryAt_.insert(record.id, now + contentUploadBackoff(refusals));
        // The record is read again because `record` is the copy from before the upload, without
        // the error that upload() has just saved.
        kLog.info(
            QStringLiteral("content upload of %1 refused (#%2): ").arg(record.id).arg(refusals) +
            records_.record(record.id).value_or(record).upload.lastError);
        break;
      }
    }
  }

  // Asked again rather than calculated, since records may have been added or finished during the
  // sweep.
  summary.remaining = records_.pendingCount();
  summary.audioGivenUp = records_.audioGivenUpCount();
  co_return summary;
}

QCoro::Task<ContentUploadQueue::Outcome> ContentUploadQueue::upload(
    ContentUploadRecord record, UploadPrerequisites prerequisites, CancellationToken token) {
  const std::shared_ptr<bool> alive = alive_;
  const qint64 attempts = record.upload.attempts;
  // A catch handler cannot contain co_await, so the exception is kept and handled after the try
  // block, where the progress updates can be awaited.
  std::exception_ptr failure;
  try {
    co_await uploadRecord(record, prerequisites, token);
  } catch (...) {
    failure = std::current_exception();
  }
  ensureAlive(alive);

  if (!failure) {
    // uploadRecord() sent the texts of the copy taken at the start of the sweep, so completeness
    // is judged on the record as it is now. A record that no longer exists counts as uploaded.
    const std::optional<ContentUploadRecord> current = records_.record(record.id);
    if (current && !hasUploadedEveryText(*current)) {
      // An edit arrived during the upload: due again at the next sweep.
      const ContentUploadRecords::ProgressChange change = [](ContentUploadProgress& progress) {
        progress.state = ContentUploadState::pending;
        progress.lastError.clear();
      };
      co_await records_.update(record.id, change);
      co_return Outcome{OutcomeKind::retryLater, 0};
    }
    const ContentUploadRecords::ProgressChange change = [](ContentUploadProgress& progress) {
      progress.state = ContentUploadState::uploaded;
      // Back to 0, so that if the record is ever uploaded again, its first failure waits 1 s.
      progress.attempts = 0;
      progress.lastError.clear();
    };
    co_await records_.update(record.id, change);
    co_return Outcome{OutcomeKind::uploaded, 0};
  }

  const QString errorText = contentUploadErrorText(failure);
  // Transient is the default, so whatever the handlers below do not recognise is retried: a 503 or
  // an unknown exception, for example.
  enum class Kind { skip, cancel, refused, final, transient } kind = Kind::transient;
  try {
    std::rethrow_exception(failure);
  } catch (const ContentCollectionDisabledException&) {
    kind = Kind::skip;
  } catch (const ContentUploadSkip&) {
    kind = Kind::skip;
  } catch (const OperationCancelledException&) {
    kind = Kind::cancel;
  } catch (const ApiException& error) {
    // The order matters: 401 and 403 are 4xx codes too, so asking isFinal() before
    // isPrerequisiteRefusal() would end the record for a refused credential.
    if (error.cancelled()) {
      kind = Kind::cancel;
    } else if (isPrerequisiteRefusal(error)) {
      kind = Kind::refused;
    } else if (isFinal(error)) {
      kind = Kind::final;
    }
  } catch (...) {
  }

  switch (kind) {
    case Kind::skip: {
      const ContentUploadRecords::ProgressChange change = [errorText](auto& progress) {
        progress.state = ContentUploadState::skipped;
        progress.lastError = errorText;
      };
      co_await records_.update(record.id, change);
      co_return Outcome{OutcomeKind::skipped, 0};
    }
    case Kind::cancel: {
      const ContentUploadRecords::ProgressChange change = [](auto& progress) {
        // Only the state is written: a cancelled upload costs no attempt and keeps the error of an
        // earlier failure.
        progress.state = ContentUploadState::pending;
      };
      co_await records_.update(record.id, change);
      co_return Outcome{OutcomeKind::retryLater, 0};
    }
    case Kind::refused: {
      // Not the record's fault: it stays pending with its attempts as they were.
      const ContentUploadRecords::ProgressChange change = [errorText](auto& progress) {
        progress.state = ContentUploadState::pending;
        progress.lastError = errorText;
      };
      co_await records_.update(record.id, change);
      co_return Outcome{OutcomeKind::prerequisitesRefused, attempts};
    }
    case Kind::final:
    case Kind::transient: {
      const bool final = kind == Kind::final;
      const ContentUploadRecords::ProgressChange change = [errorText,
                                                           final](ContentUploadProgress& progress) {
        // A final failure counts as an attempt too. A record with 2 attempts is saved with 3, and
        // if the failure was transient, the outcome's 3 makes it wait 4 s.
        progress.attempts += 1;
        progress.lastError = errorText;
        progress.state = final ? ContentUploadState::failed : ContentUploadState::pending;
      };
      co_await records_.update(record.id, change);
      co_return Outcome{final ? OutcomeKind::failed : OutcomeKind::retryLater, attempts + 1};
    }
  }
  co_return Outcome{OutcomeKind::retryLater, attempts + 1};
}

QCoro::Task<void> ContentUploadQueue::uploadRecord(ContentUploadRecord record,
                                                   UploadPrerequisites prerequisites,
                                                   CancellationToken token) {
  const std::shared_ptr<bool> alive = alive_;
  const QList<ContentTextUpload> texts = textsToUpload(record);
  // After three failed transcodings the recording is no longer tried, while the texts still go.
  bool audioWanted = record.upload.audioTranscodeFailures < kAudioTranscodeLimit &&
                     isReadableContentFile(record.audioFilePath);
  // The recording is read by the path that was checked, links resolved: a link swapped after
  // the check cannot lead the upload elsewhere.
  const std::optional<QString> recording =
      audioWanted ? canonicalRecordingPath(record.audioFilePath, options_.recordingsDir)
                  : std::nullopt;
  if (audioWanted && !recording) {
    kLog.warning(QStringLiteral("recording outside the recordings folder; skipping audio for ") +
                 record.id);
    audioWanted = false;
  }
  if (texts.isEmpty() && !audioWanted)
    throw ContentUploadSkip::nothingToCollect();

  const QString& credential = prerequisites.deviceCredential;
  QString itemId = record.upload.serverItemID.value_or(QString());
  // The item comes first because audio and texts both need its id for their encryption parameters.
  // The id is saved at once, so a retry after a later failure goes on with the same item.
  if (itemId.isEmpty()) {
    const CreateContentItemRequest request = itemRequest(record, options_.appVersion);
    const ContentItemAccepted accepted = co_await transport_.createItem(credential, request);
    ensureAlive(alive);
    itemId = accepted.contentItemId;
    const ContentUploadRecords::ProgressChange change = [itemId](ContentUploadProgress& progress) {
      progress.serverItemID = itemId;
    };
    co_await records_.update(record.id, change);
    ensureAlive(alive);
  }

  if (audioWanted && !record.upload.serverAudioFileID) {
    co_await uploadAudio(record, itemId, prerequisites, token, *recording);
    ensureAlive(alive);
  }

  for (const ContentTextUpload& text : texts) {
    // putText() takes no token, so cancellation can take effect only between two texts.
    if (token.isCancelled())
      throw OperationCancelledException();
    // Read again for each text, so that texts already marked are skipped. If an earlier try sent
    // the first text and failed on the second, this one starts with the second.
    const ContentUploadProgress progress = records_.record(record.id).value_or(record).upload;
    if (isTextUploaded(progress, text))
      continue;

    const QString kind = toWireName(text.kind);
    const ContentStreamParams params{itemId, kind, prerequisites.contentKey.version,
                                     kContentCryptoBlockSize};
    const QByteArray object =
        crypto_.encryptBytes(text.text.toUtf8(), prerequisites.contentKey.key, params);
    NewContentTextRequest request;
    request.kind = kind;
    request.revision = text.revision;
    request.ciphertext = QString::fromLatin1(object.toBase64());
    // Counted on the plain text, by the convention the text carries; the length of the encrypted
    // form would not give it.
    request.charCount = countChars(text.charCountConvention, text.text);
    if (text.kind == ContentTextKind::userEdited) {
      request.editLatencyMs = text.editLatencyMs;
      if (text.editSource)
        request.editSource = toWireName(*text.editSource);
    }
    co_await transport_.client().putText(credential, itemId, request);
    ensureAlive(alive);
    const ContentTextKind uploadedKind = text.kind;
    const qint64 revision = text.revision;
    // Marked only after putText() has returned, so a text whose sending failed stays unmarked and
    // is sent again.
    const ContentUploadRecords::ProgressChange change =
        [uploadedKind, revision](ContentUploadProgress& progress) {
          progress.markUploaded(uploadedKind, revision);
        };
    co_await records_.update(record.id, change);
    ensureAlive(alive);
  }
}

QCoro::Task<void> ContentUploadQueue::uploadAudio(ContentUploadRecord record, QString itemId,
                                                  UploadPrerequisites prerequisites,
                                                  CancellationToken token, QString recordingPath) {
  const std::shared_ptr<bool> alive = alive_;
  // A local copy, because the cleanup at the end may run after the queue, and options_ with it, is
  // gone.
  ContentAudioPreparer* preparer = options_.audioPreparer;
  if (!preparer) {
    kLog.warning(QStringLiteral("no ContentAudioPreparer wired; skipping audio for ") + record.id);
    co_return;
  }
  const ContentStreamParams params{itemId, QStringLiteral("audio"),
                                   prerequisites.contentKey.version, kContentCryptoBlockSize};
  PreparedContentAudio prepared;
  std::exception_ptr transcodeFailure;
  // Only transcoding errors are caught and counted. A cancellation or another failure passes
  // straight to upload() and brings the recording no closer to being given up.
  try {
    prepared =
        co_await preparer->prepare(token, prerequisites.contentKey.key, params, recordingPath);
  } catch (const AudioTranscodeException&) {
    transcodeFailure = std::current_exception();
  }
  ensureAlive(alive);
  if (transcodeFailure) {
    const qint64 failures =
        records_.record(record.id).value_or(record).upload.audioTranscodeFailures + 1;
    const ContentUploadRecords::ProgressChange change =
        [failures](ContentUploadProgress& progress) { progress.audioTranscodeFailures = failures; };
    co_await records_.update(record.id, change);
    ensureAlive(alive);
    // The first and second failures end this upload, so the texts wait for the retry too. The
    // third returns normally, and uploadRecord() goes on to send the texts without audio.
    if (failures < kAudioTranscodeLimit)
      std::rethrow_exception(transcodeFailure);
    const ContentAudioGivenUp givenUp{record.id, failures,
                                      QStringLiteral("audio_transcode_failed")};
    kLog.warning(QStringLiteral("Lumeth ContentUploadAudioGivenUp record=%1, reason=%2, "
                                "attempts=%3, error=%4")
                     .arg(record.id, givenUp.reason)
                     .arg(failures)
                     .arg(describe(transcodeFailure)));
    if (options_.onAudioGivenUp) {
      // An exception from the callback is logged and dropped, since it would otherwise fail the
      // upload and hold back the texts.
      try {
        options_.onAudioGivenUp(givenUp);
      } catch (...) {
        kLog.warning(QStringLiteral("reporting the audio give-up of ") + record.id +
                     QStringLiteral(" failed: ") + describe(std::current_exception()));
      }
    }
    co_return;
  }

  // Held until the cleanup is done, then thrown on. This includes the cancellation that
  // ensureAlive() throws, so the cleanup below must use only locals.
  std::exception_ptr uploadFailure;
  try {
    const QString& credential = prerequisites.deviceCredential;
    const QString fileId = co_await transport_.client().uploadAudio(
        credential, record.id, prepared.encryptedPath, prerequisites.contentKey.version, token);
    ensureAlive(alive);
    const ContentUploadRecords::ProgressChange change = [fileId](ContentUploadProgress& progress) {
      progress.serverAudioFileID = fileId;
    };
    co_await records_.update(record.id, change);
    ensureAlive(alive);
    CreateContentItemRequest request = itemRequest(record, options_.appVersion);
    request.audioFileId = fileId;
    request.audio = ContentAudioMetadata{prepared.durationMs, prepared.codec, prepared.sampleRate,
                                         prepared.channels, prepared.sourceSampleRate};
    co_await transport_.createItem(credential, request);
  } catch (...) {
    uploadFailure = std::current_exception();
  }
  // The prepared files are the preparer's, which outlives the queue: cleaned up in any case.
  try {
    preparer->cleanUp(prepared);
  } catch (...) {
    kLog.warning(QStringLiteral("content audio cleanup failed for ") + record.id +
                 QStringLiteral(": ") + describe(std::current_exception()));
  }
  if (uploadFailure)
    std::rethrow_exception(uploadFailure);
}

}  // namespace orvane
