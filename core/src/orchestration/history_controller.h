#pragma once

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/history/history_load_damage.h"
#include "core/src/history/history_outside_write.h"
#include "core/src/history/managed_audio.h"
#include "core/src/orchestration/collaborator_values.h"
#include "core/src/orchestration/shared.h"
#include "core/src/util/instant.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// The application's in-memory history as the coordinator uses it: the records newest first,
// their dashboard totals, running meeting transcriptions, the selected record and the latest
// dictation result. Every change is written back to the history file in order.
class HistoryController : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~HistoryController() override = default;

  virtual SharedList<HistoryRecord> records() const = 0;
  virtual Shared<DashboardMetrics> dashboardMetrics() const = 0;
  virtual Shared<MeetingTranscriptionProgressMap> progress() const = 0;
  virtual std::optional<QString> selectedId() const = 0;
  virtual Shared<SpeechTextEnvelope> latestResult() const = 0;
  // The records' audio paths, empty ones left out.
  virtual QSet<QString> referencedAudioPaths() const = 0;
  // The last load met a history file it could not read: the records do not show what the file
  // holds, so nothing may be deleted for want of a reference.
  virtual bool loadFailed() const = 0;
  // What the last load kept of a damaged history file and where the file as it was lies; none
  // when it read whole.
  virtual std::optional<HistoryLoadDamage> loadDamage() const { return std::nullopt; }
  // The recording file names that copies of damaged history files still mention: recordings
  // their records may hold, which no start takes as left without a record.
  virtual QCoro::Task<QSet<QString>> setAsideAudioNames() { co_return QSet<QString>(); }
  // While the history file lags behind the list (a save failed), what the person is told:
  // why, and that it is saved once it can be; none while everything is saved.
  virtual std::optional<LocalizedMessage> saveTrouble() const { return std::nullopt; }

  // Replaces the list with the stored history (repairing work a crash interrupted).
  virtual QCoro::Task<void> load() = 0;
  // Completes when the current list is written; a failed write reaches the caller (and the
  // changes the file lacks are kept in the journal where they still fit, for the next start).
  virtual QCoro::Task<void> flush() = 0;
  // Writes the current list now, as a person asks before quitting with unsaved history;
  // answers whether it is saved.
  virtual QCoro::Task<bool> saveNow() { co_return true; }
  virtual void select(std::optional<QString> id) = 0;
  // Removes the record (and its progress, selection and latest result); false when absent.
  virtual QCoro::Task<bool> remove(QString id) = 0;
  // Appends the user's edit of a record's text; false when there is no such record or the
  // edit changes nothing.
  virtual QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id,
                                           QString text) = 0;
  // Empties the history.
  virtual QCoro::Task<void> clear() = 0;
  // Deletes a recording, but only one inside the recordings folder. One that cannot be deleted
  // stays released (below) until a later start deletes it.
  virtual QCoro::Task<HistoryAudioDeletionResult> deleteManagedAudio(QString path) = 0;
  // The person let the recording at `path` go (its record is about to be removed): noted on
  // disk, so that no start makes a record of it again, before the caller removes the record
  // and deletes the file. Completes once written; a failure is logged, not passed on.
  virtual QCoro::Task<void> releaseAudio(QString path) = 0;
  // The recordings let go and not yet known to be gone.
  virtual QSet<QString> releasedAudioPaths() const = 0;
  // Deletes the released recordings no record refers to; forgets each that is gone, and keeps
  // one whose deletion failed for the next start.
  virtual QCoro::Task<void> sweepReleasedAudio() = 0;

  // Stores a dictation: a new single-speaker record created at `createdAt` with the
  // recording, its duration and the envelope's raw and optimised texts, first in the list;
  // completes when written and answers the record.
  virtual QCoro::Task<Shared<HistoryRecord>> insertVoiceInputResult(
      Shared<SpeechTextEnvelope> envelope, QString audioPath, double durationSeconds,
      Instant createdAt) = 0;
  // Remembers the latest dictation result and the record it belongs to.
  virtual void setLatestResult(Shared<SpeechTextEnvelope> envelope,
                               Shared<HistoryRecord> record) = 0;
  // Stores a meeting that shutdown interrupted: a multi-speaker record of the recording,
  // created at `createdAt`, transcription failed with "meetingTranscriptionInterruptedMessage",
  // minutes not started, with the default minutes options.
  virtual QCoro::Task<void> insertInterruptedMeeting(
      Shared<MeetingRecording> recording, Instant createdAt,
      Shared<MeetingMinutesGenerationOptions> minutesDefaults) = 0;
  // Stores a dictation whose recognition failed: a single-speaker record of the recording,
  // created at `createdAt`, with empty texts and the transcription failed with `failure` (a
  // message key or a text), first in the list; completes when written.
  virtual QCoro::Task<void> insertFailedVoiceInput(QString audioPath, double durationSeconds,
                                                   Instant createdAt, QString failure) = 0;
  // Replaces the record with `change(record)` and writes the list; none when there is no such
  // record.
  virtual QCoro::Task<std::optional<HistoryRecord>> update(
      QString id, std::function<HistoryRecord(const HistoryRecord&)> change) = 0;

  // A recording has started, and a record will probably be inserted once it ends: the
  // controller may prepare for that insertion ahead, so that saving it (which a dictation's
  // paste waits for) costs the same whatever the history's length. Released when the recording
  // ended without one.
  virtual void prepareInsert() {}
  virtual void releasePreparedInsert() {}

  virtual QCoro::Task<void> dispose() = 0;

 signals:
  void changed();
  // saveTrouble() started, changed or ended.
  void saveTroubleChanged();
  // Another program's writes to the history file made the store copy one of its files aside,
  // or stop answering them: the person is told.
  void outsideWrite(const orvane::HistoryOutsideWrite& write);
};

}  // namespace orvane
