#pragma once

#include <QList>
#include <functional>
#include <memory>

#include "core/src/history/dashboard_metrics.h"
#include "core/src/history/dashboard_totals.h"
#include "core/src/history/history_legacy_backup.h"
#include "core/src/history/history_record.h"
#include "core/src/history/history_store.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/orchestration/history_controller.h"
#include "core/src/orchestration/history_upload_tally.h"
#include "core/src/orchestration/unsaved_history.h"
#include "core/src/util/clock.h"

namespace orvane {

// How dictation and interrupted-meeting results become records. They come from the voice and
// meeting areas; the composition root supplies them (an interrupted meeting without a factory
// becomes the meeting area's standard interrupted record).
struct HistoryRecordFactories {
  std::function<HistoryRecord(const Shared<SpeechTextEnvelope>& envelope, const QString& audioPath,
                              double durationSeconds, Instant createdAt)>
      voiceInputRecord;
  std::function<HistoryRecord(const Shared<MeetingRecording>& recording, Instant createdAt,
                              const Shared<MeetingMinutesGenerationOptions>& minutesDefaults)>
      interruptedMeetingRecord;
};

// The application's in-memory history over "history.json". The list changes at once; each
// change hands the store's writer the new list and the change, and the change signal follows
// once it is saved (see HistoryStore). A failed write is logged by the store and told here
// (saveTrouble), and the list stays the truth, carried to the file by the next write. Nothing
// is written before the load has finished: records added meanwhile join the loaded ones and are
// saved with them.
class DefaultHistoryController final : public HistoryController {
  Q_OBJECT

 public:
  // `backup` (optional) guards the shipping folder's file before its first rewrite.
  DefaultHistoryController(HistoryStore& store, const Clock& clock,
                           std::unique_ptr<HistoryLegacyBackup> backup = nullptr,
                           HistoryRecordFactories factories = {});
  ~DefaultHistoryController() override;

  SharedList<HistoryRecord> records() const override;
  std::optional<LocalizedMessage> saveTrouble() const override { return unsaved_.trouble(); }
  // A failed save is tried again on this scheduler until it succeeds.
  void retryFailedSavesWith(Scheduler& scheduler) { unsaved_.retryWith(scheduler); }
  bool saveRetryPending() const { return unsaved_.retryPending(); }
  Shared<DashboardMetrics> dashboardMetrics() const override { return metrics_; }
  Shared<MeetingTranscriptionProgressMap> progress() const override;
  std::optional<QString> selectedId() const override { return selected_; }
  Shared<SpeechTextEnvelope> latestResult() const override { return latest_; }
  QSet<QString> referencedAudioPaths() const override;
  bool loadFailed() const override { return loadFailed_; }
  std::optional<HistoryLoadDamage> loadDamage() const override;
  QCoro::Task<QSet<QString>> setAsideAudioNames() override;

  std::optional<HistoryRecord> record(const QString& id) const;
  // The records' upload states, counted as the list changes.
  const HistoryUploadTally& uploadTally() const { return uploadTally_; }
  std::optional<QString> latestResultRecordId() const { return latestRecordId_; }
  // Meetings whose title still has to be generated, newest first.
  QList<HistoryRecord> titleBackfillCandidates() const;

  QCoro::Task<void> load() override;
  QCoro::Task<void> flush() override;
  QCoro::Task<bool> saveNow() override;
  void select(std::optional<QString> id) override;
  QCoro::Task<HistoryAudioDeletionResult> deleteManagedAudio(QString path) override;
  QCoro::Task<void> releaseAudio(QString path) override;
  QSet<QString> releasedAudioPaths() const override;
  QCoro::Task<void> sweepReleasedAudio() override;
  QCoro::Task<bool> remove(QString id) override;
  QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id,
                                   QString text) override;
  QCoro::Task<void> clear() override;

  QCoro::Task<HistoryRecord> insert(HistoryRecord record);
  // Replaces the record with `change(record)`; none when there is no such record.
  QCoro::Task<std::optional<HistoryRecord>> update(
      QString id, std::function<HistoryRecord(const HistoryRecord&)> change) override;
  // The same for a change of the record's upload progress alone, which the upload queue makes
  // at every step: saved to the journal as any change, but the file is rewritten only now and
  // then, and the home page's totals (which no progress changes) are not counted again.
  QCoro::Task<std::optional<HistoryRecord>> updateUploadProgress(
      QString id, std::function<HistoryRecord(const HistoryRecord&)> change);
  // Stores or (with none) removes a running meeting's progress; nothing is written.
  void setProgress(const QString& id, std::optional<MeetingTranscriptionProgress> progress);
  void clearProgress(const QString& id) { setProgress(id, std::nullopt); }
  void logMeetingDiscarded(const QString& recordId) const;

  QCoro::Task<Shared<HistoryRecord>> insertVoiceInputResult(Shared<SpeechTextEnvelope> envelope,
                                                            QString audioPath,
                                                            double durationSeconds,
                                                            Instant createdAt) override;
  void setLatestResult(Shared<SpeechTextEnvelope> envelope, Shared<HistoryRecord> record) override;
  QCoro::Task<void> insertInterruptedMeeting(
      Shared<MeetingRecording> recording, Instant createdAt,
      Shared<MeetingMinutesGenerationOptions> minutesDefaults) override;
  QCoro::Task<void> insertFailedVoiceInput(QString audioPath, double durationSeconds,
                                           Instant createdAt, QString failure) override;
  // The list is shared with the published state, so putting a record in front of it copies
  // every record (milliseconds per thousand records). This makes that copy on a worker thread,
  // with the front slot left free, and the next insert takes it as long as the list has not
  // changed meanwhile; any other change drops it.
  void prepareInsert() override;
  void releasePreparedInsert() override { spare_.reset(); }
  bool isPreparingInsert() const { return preparing_; }
  // Whether the next insert takes a copy made ahead.
  bool insertPrepared() const { return spare_ && records_.isSharedWith(spare_->source); }
  QCoro::Task<void> dispose() override;

  // Lists shorter than this are copied at once when a record is inserted.
  static constexpr qsizetype kPreparedInsertMinimum = 500;

 private:
  // The list as it was when the copy started, and the copy: a free slot, then those records.
  struct PreparedInsert {
    QList<HistoryRecord> source;
    QList<HistoryRecord> list;
  };
  QCoro::Task<void> prepareCopy();

  // Recomputes the metrics, saves `change` (the list as it is now), and signals once saved.
  QCoro::Task<void> persist(HistoryChange change, bool rewriteSoon = true,
                            bool metricsChanged = true);
  // Replaces the record with `change(record)`; `countsAgain`: the file is rewritten soon and the
  // home page's totals are counted again (not for upload progress alone).
  QCoro::Task<std::optional<HistoryRecord>> replace(
      QString id, std::function<HistoryRecord(const HistoryRecord&)> change, bool countsAgain);
  void updateMetrics();
  // Keeps the upload tally and the home page's totals: `before` left the list, `after` came
  // (either may be none).
  void recount(const HistoryRecord* before, const HistoryRecord* after);
  // Counts the whole list afresh (a load, a clear).
  void recountAll();
  void notify();
  qsizetype indexOf(const QString& id) const;

  HistoryStore& store_;
  const Clock& clock_;
  std::unique_ptr<HistoryLegacyBackup> backup_;
  HistoryRecordFactories factories_;
  QList<HistoryRecord> records_;
  MeetingTranscriptionProgressMap progress_;
  HistoryUploadTally uploadTally_;
  DashboardTotals totals_;
  Shared<DashboardMetrics> metrics_;
  std::optional<QString> selected_;
  Shared<SpeechTextEnvelope> latest_;
  std::optional<QString> latestRecordId_;
  bool loadFailed_ = false;
  bool loaded_ = false;             // the file has been read (and backed up when needed)
  bool changedBeforeLoad_ = false;  // the list changed while the file was being read
  bool closed_ = false;
  std::optional<PreparedInsert> spare_;
  UnsavedHistory unsaved_;
  bool preparing_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
