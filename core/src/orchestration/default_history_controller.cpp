#include "core/src/orchestration/default_history_controller.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>

#include "core/src/meeting/meeting_history_record.h"
#include "core/src/util/detach.h"
#include "core/src/util/freed_memory.h"
#include "core/src/util/logger.h"
#include "core/src/util/unsupported_operation_exception.h"
#include "core/src/voice/failed_dictation.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

// The text a meeting title is generated from.
QString titleSourceText(const HistoryRecord& record) {
  if (!record.segments.isEmpty()) {
    QStringList texts;
    for (const SpeakerSegment& segment : record.segments)
      texts << segment.text;
    return texts.join(u'\n');
  }
  return record.cleanedTranscript.isEmpty() ? record.rawTranscript : record.cleanedTranscript;
}

// Saves the whole list: what a failed save left behind goes with it.
QCoro::Task<UnsavedHistory::Save> saveWhole(HistoryStore* store, QList<HistoryRecord> records) {
  QCoro::Task<bool> saving = store->save(std::move(records));
  const bool saved = co_await saving;
  co_return UnsavedHistory::Save{saved, store->lastSaveError()};
}

}  // namespace

DefaultHistoryController::DefaultHistoryController(HistoryStore& store, const Clock& clock,
                                                   std::unique_ptr<HistoryLegacyBackup> backup,
                                                   HistoryRecordFactories factories)
    : store_(store),
      clock_(clock),
      backup_(std::move(backup)),
      factories_(std::move(factories)),
      unsaved_(
          store.historyPath(), [this] { return saveWhole(&store_, records_); },
          [this] {
            if (!closed_)
              emit saveTroubleChanged();
          }) {
  // Every write of the file, those the writer does in the background included: the person is
  // told while the file lags behind, until a write succeeds.
  store_.setWriteListener(
      [this, alive = std::weak_ptr<const bool>(alive_)](bool written, int error) {
        if (!alive.expired())
          unsaved_.noteSave({written, error});
      });
  store_.setOutsideWriteListener(
      [this, alive = std::weak_ptr<const bool>(alive_)](const HistoryOutsideWrite& write) {
        if (!alive.expired() && !closed_)
          emit outsideWrite(write);
      });
}

// The store may go first (it outlives no one it tells: the listener checks `alive_`).
DefaultHistoryController::~DefaultHistoryController() = default;

SharedList<HistoryRecord> DefaultHistoryController::records() const {
  return SharedList<HistoryRecord>::of(records_);
}

Shared<MeetingTranscriptionProgressMap> DefaultHistoryController::progress() const {
  return Shared<MeetingTranscriptionProgressMap>::of(progress_);
}

QSet<QString> DefaultHistoryController::referencedAudioPaths() const {
  QSet<QString> paths;
  for (const HistoryRecord& record : records_)
    if (!record.audioFilePath.isEmpty())
      paths.insert(record.audioFilePath);
  return paths;
}

std::optional<HistoryRecord> DefaultHistoryController::record(const QString& id) const {
  const qsizetype index = indexOf(id);
  if (index < 0)
    return std::nullopt;
  return records_[index];
}

qsizetype DefaultHistoryController::indexOf(const QString& id) const {
  for (qsizetype i = 0; i < records_.size(); ++i)
    if (records_[i].id == id)
      return i;
  return -1;
}

QList<HistoryRecord> DefaultHistoryController::titleBackfillCandidates() const {
  QList<HistoryRecord> candidates;
  for (const HistoryRecord& record : records_) {
    if (record.mode == RecordingMode::multiSpeaker && !isUsableMeetingTitle(record.meetingTitle) &&
        !titleSourceText(record).trimmed().isEmpty())
      candidates << record;
  }
  return candidates;
}

void DefaultHistoryController::notify() {
  if (!closed_)
    emit changed();
}

void DefaultHistoryController::updateMetrics() {
  metrics_ = Shared<DashboardMetrics>::of(totals_.metrics(clock_.now()));
}

void DefaultHistoryController::recount(const HistoryRecord* before, const HistoryRecord* after) {
  if (before && after) {
    uploadTally_.replace(*before, *after);
    totals_.replace(*before, *after);
  } else if (before) {
    uploadTally_.remove(*before);
    totals_.remove(*before);
  } else if (after) {
    uploadTally_.add(*after);
    totals_.add(*after);
  }
}

void DefaultHistoryController::recountAll() {
  uploadTally_ = HistoryUploadTally::of(records_);
  totals_.reset(records_);
}

QCoro::Task<void> DefaultHistoryController::persist(HistoryChange change, bool rewriteSoon,
                                                    bool metricsChanged) {
  const std::weak_ptr<const bool> alive = alive_;
  spare_.reset();  // made from a list that is no more
  if (metricsChanged)
    updateMetrics();
  if (!loaded_) {
    changedBeforeLoad_ = true;  // saved once the file has been read
    notify();
    co_return;
  }
  // The store logs a failed write and tells it through the listener, which tells the person
  // (saveTrouble) until a write succeeds: a change kept by the journal alone does not make the
  // file written.
  QCoro::Task<bool> saving = store_.saveChange(records_, std::move(change), rewriteSoon);
  co_await saving;
  if (alive.expired())
    co_return;
  notify();
}

QCoro::Task<void> DefaultHistoryController::load() {
  const std::weak_ptr<const bool> alive = alive_;
  QCoro::Task<QList<HistoryRecord>> loading = store_.load();
  QList<HistoryRecord> loaded = co_await loading;
  if (alive.expired())
    co_return;
  loadFailed_ = store_.lastLoadFailed();
  const qsizetype loadedCount = loaded.size();
  // Taken as it is when nothing came meanwhile: the list then stays shared with the copy the
  // store's writer keeps of the file's records, not held twice until the first change.
  if (loaded_ || records_.isEmpty())
    records_ = std::move(loaded);
  else
    records_.append(std::move(loaded));  // records added meanwhile are newer: they stay in front
  recountAll();
  if (backup_) {
    QCoro::Task<HistoryBackupOutcome> backingUp = backup_->runIfNeeded(loadedCount);
    co_await backingUp;
    if (alive.expired())
      co_return;
  }
  loaded_ = true;
  // The write of a replayed journal or a salvaged file waited for the backup.
  store_.catchUp();
  const HistoryRecoveryOutcome recovered = recoverInterruptedWork(records_);
  if (recovered.changed || changedBeforeLoad_) {
    // Saved as the changes they are, so that the journal keeps them where the file cannot be
    // written: the records made before the load (oldest first, each put in front) and the
    // repaired ones.
    QList<HistoryChange> changes;
    const qsizetype madeBefore = changedBeforeLoad_ ? records_.size() - loadedCount : 0;
    for (qsizetype i = madeBefore - 1; i >= 0; --i)
      changes.append(HistoryChange::put(recovered.records[i]));
    for (qsizetype i = madeBefore; i < recovered.records.size(); ++i) {
      if (recovered.records[i] != records_[i])
        changes.append(HistoryChange::put(recovered.records[i]));
    }
    changedBeforeLoad_ = false;
    records_ = recovered.records;
    recountAll();
    QCoro::Task<bool> saving = store_.saveChanges(records_, std::move(changes));
    co_await saving;
    if (alive.expired())
      co_return;
  }
  updateMetrics();
  notify();
  // Reading the file and counting the words of every record leave tens of megabytes freed
  // on a long history: given back, the history costs its records, not also that garbage.
  returnFreedMemory();
}

std::optional<HistoryLoadDamage> DefaultHistoryController::loadDamage() const {
  return loaded_ ? store_.lastLoadDamage() : std::nullopt;
}

QCoro::Task<QSet<QString>> DefaultHistoryController::setAsideAudioNames() {
  co_return co_await store_.setAsideRecordingNames();
}

QCoro::Task<void> DefaultHistoryController::flush() {
  if (!loaded_)
    co_return;  // the list knows nothing of the file yet: writing it would replace the file
  std::exception_ptr failure;
  try {
    QCoro::Task<void> flushing = store_.flush(records_);
    co_await flushing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure)
    co_return;
  // What the file lacks goes where a small write may still fit, for the next start.
  QCoro::Task<void> keeping = store_.keepUnwritten();
  co_await keeping;
  std::rethrow_exception(failure);
}

QCoro::Task<bool> DefaultHistoryController::saveNow() {
  if (!loaded_)
    co_return false;
  // The write's outcome reaches saveTrouble through the store's listener.
  QCoro::Task<bool> saving = store_.save(records_);
  co_return co_await saving;
}

void DefaultHistoryController::select(std::optional<QString> id) {
  if (selected_ == id)
    return;
  selected_ = std::move(id);
  notify();
}

QCoro::Task<HistoryAudioDeletionResult> DefaultHistoryController::deleteManagedAudio(QString path) {
  co_return co_await store_.deleteManagedAudio(std::move(path));
}

QCoro::Task<void> DefaultHistoryController::releaseAudio(QString path) {
  co_await store_.releaseAudio(std::move(path));
}

QSet<QString> DefaultHistoryController::releasedAudioPaths() const {
  return store_.releasedAudio();
}

QCoro::Task<void> DefaultHistoryController::sweepReleasedAudio() {
  co_await store_.sweepReleasedAudio(referencedAudioPaths());
}

QCoro::Task<HistoryRecord> DefaultHistoryController::insert(HistoryRecord record) {
  if (insertPrepared()) {
    QList<HistoryRecord> next = std::move(spare_->list);
    next.first() = record;  // the copy is this list's own: no copy again
    records_ = std::move(next);
  } else {
    records_.prepend(record);
  }
  recount(nullptr, &record);
  // A new record is saved by its journal entry alone: rewriting a long history's whole file
  // after every dictation would compete with the paste that follows it. The file catches up
  // with the journal's later rewrites, or at the next start.
  co_await persist(HistoryChange::put(record), false);
  co_return record;
}

QCoro::Task<std::optional<HistoryRecord>> DefaultHistoryController::update(
    QString id, std::function<HistoryRecord(const HistoryRecord&)> change) {
  return replace(std::move(id), std::move(change), true);
}

QCoro::Task<std::optional<HistoryRecord>> DefaultHistoryController::updateUploadProgress(
    QString id, std::function<HistoryRecord(const HistoryRecord&)> change) {
  return replace(std::move(id), std::move(change), false);
}

QCoro::Task<std::optional<HistoryRecord>> DefaultHistoryController::replace(
    QString id, std::function<HistoryRecord(const HistoryRecord&)> change, bool countsAgain) {
  const qsizetype index = indexOf(id);
  if (index < 0)
    co_return std::nullopt;
  HistoryRecord updated = change(records_[index]);
  recount(&records_[index], &updated);
  records_[index] = updated;
  co_await persist(HistoryChange::put(updated), countsAgain, countsAgain);
  co_return updated;
}

QCoro::Task<bool> DefaultHistoryController::remove(QString id) {
  const qsizetype index = indexOf(id);
  if (index < 0)
    co_return false;
  recount(&records_[index], nullptr);
  records_.removeAt(index);
  progress_.remove(id);
  if (selected_ == id)
    selected_.reset();
  if (latestRecordId_ == id) {
    latestRecordId_.reset();
    latest_ = Shared<SpeechTextEnvelope>();
  }
  co_await persist(HistoryChange::remove(id));
  co_return true;
}

QCoro::Task<bool> DefaultHistoryController::recordUserEdit(std::optional<Duration> editDuration,
                                                           QString id, QString text) {
  const qsizetype index = indexOf(id);
  if (index < 0)
    co_return false;
  std::optional<HistoryRecord> edited =
      records_[index].withUserEdit(clock_.now(), editDuration, text);
  if (!edited)
    co_return false;
  recount(&records_[index], &*edited);
  records_[index] = std::move(*edited);
  co_await persist(HistoryChange::put(records_[index]));
  co_return true;
}

QCoro::Task<void> DefaultHistoryController::clear() {
  records_.clear();
  recountAll();
  progress_.clear();
  selected_.reset();
  latestRecordId_.reset();
  latest_ = Shared<SpeechTextEnvelope>();
  co_await persist(HistoryChange::clear());
}

void DefaultHistoryController::setProgress(const QString& id,
                                           std::optional<MeetingTranscriptionProgress> progress) {
  if (!progress) {
    if (progress_.remove(id) > 0)
      notify();
    return;
  }
  progress_.insert(id, std::move(*progress));
  notify();
}

void DefaultHistoryController::logMeetingDiscarded(const QString& recordId) const {
  kLog.info(QStringLiteral("Lumeth MeetingDiscarded reason=no_speech, record=") + recordId);
}

QCoro::Task<Shared<HistoryRecord>> DefaultHistoryController::insertVoiceInputResult(
    Shared<SpeechTextEnvelope> envelope, QString audioPath, double durationSeconds,
    Instant createdAt) {
  if (!factories_.voiceInputRecord)
    throw UnsupportedOperationException(QStringLiteral("no dictation record factory"));
  HistoryRecord record =
      factories_.voiceInputRecord(envelope, audioPath, durationSeconds, createdAt);
  const HistoryRecord inserted = co_await insert(std::move(record));
  co_return Shared<HistoryRecord>::of(inserted);
}

void DefaultHistoryController::setLatestResult(Shared<SpeechTextEnvelope> envelope,
                                               Shared<HistoryRecord> record) {
  latest_ = std::move(envelope);
  latestRecordId_ = record.isSet() ? std::optional<QString>(record->id) : std::nullopt;
  notify();
}

QCoro::Task<void> DefaultHistoryController::insertInterruptedMeeting(
    Shared<MeetingRecording> recording, Instant createdAt,
    Shared<MeetingMinutesGenerationOptions> minutesDefaults) {
  HistoryRecord record =
      factories_.interruptedMeetingRecord
          ? factories_.interruptedMeetingRecord(recording, createdAt, minutesDefaults)
          : interruptedMeetingHistoryRecord(recording.get(), createdAt, minutesDefaults.get());
  co_await insert(std::move(record));
}

QCoro::Task<void> DefaultHistoryController::insertFailedVoiceInput(QString audioPath,
                                                                   double durationSeconds,
                                                                   Instant createdAt,
                                                                   QString failure) {
  co_await insert(failedDictationRecord(audioPath, durationSeconds, createdAt, failure));
}

void DefaultHistoryController::prepareInsert() {
  if (!loaded_ || preparing_ || records_.size() < kPreparedInsertMinimum || insertPrepared())
    return;
  detach(prepareCopy(), kLog, QStringLiteral("history insert preparation"));
}

QCoro::Task<void> DefaultHistoryController::prepareCopy() {
  const std::weak_ptr<const bool> alive = alive_;
  preparing_ = true;
  spare_.reset();
  QList<HistoryRecord> source = records_;
  // The records are only read there, and a shared list is never changed in place.
  QFuture<QList<HistoryRecord>> copying = QtConcurrent::run([source] {
    QList<HistoryRecord> list;
    list.reserve(source.size() + 1);
    list.emplaceBack();
    list.append(source);
    return list;
  });
  QList<HistoryRecord> list = co_await copying;
  if (alive.expired())
    co_return;
  preparing_ = false;
  if (records_.isSharedWith(source))
    spare_ = PreparedInsert{std::move(source), std::move(list)};
}

QCoro::Task<void> DefaultHistoryController::dispose() {
  closed_ = true;
  unsaved_.stop();
  co_return;
}

}  // namespace orvane
