/*
 * Backs the history interface with public fields: getters return what the test put there, while
 * commands log their name, keep their arguments and give back preset answers. Of the commands,
 * only update() rewrites recordsValue, so remove(), clear() and the inserts don't alter what
 * records() returns; a test that needs this sets the list itself. load(), flush(),
 * insertVoiceInputResult() and update() also wait on outcomes that the test controls.
 */
#pragma once

#include <QList>

#include "core/src/history/history_record.h"
#include "core/src/orchestration/history_controller.h"
#include "tests/support/call_log.h"
#include "tests/support/fake_answers.h"
#include "tests/support/opaque_values.h"

namespace orvane::test {

// A history controller whose values the test sets; it emits `changed` only when told to
// (emitChanged) or when the latest result is set.
class FakeHistoryController final : public HistoryController {
  Q_OBJECT

 public:
  explicit FakeHistoryController(CallLog& log) : log_(log) {}

  SharedList<HistoryRecord> records() const override { return recordsValue; }
  Shared<DashboardMetrics> dashboardMetrics() const override { return metricsValue; }
  Shared<MeetingTranscriptionProgressMap> progress() const override { return progressValue; }
  std::optional<QString> selectedId() const override { return selected; }
  Shared<SpeechTextEnvelope> latestResult() const override { return latest; }
  QSet<QString> referencedAudioPaths() const override { return referenced; }
  bool loadFailed() const override { return loadFailedValue; }

  QCoro::Task<void> load() override {
    log_.add(QStringLiteral("history.load"));
    co_await loadOutcome.pass();
  }
  QCoro::Task<void> flush() override {
    log_.add(QStringLiteral("history.flush"));
    co_await flushOutcome.pass();
  }
  void select(std::optional<QString> id) override {
    log_.add(QStringLiteral("history.select"));
    // The id isn't looked up in recordsValue, and std::nullopt clears the selection.
    selected = std::move(id);
  }
  QCoro::Task<HistoryAudioDeletionResult> deleteManagedAudio(QString path) override {
    log_.add(QStringLiteral("history.deleteManagedAudio"));
    // The path is noted whatever deletionResult says, and no file is touched.
    deletedAudio << path;
    co_return deletionResult;
  }
  QCoro::Task<void> releaseAudio(QString path) override {
    log_.add(QStringLiteral("history.releaseAudio"));
    // A set, so releasing the same path twice leaves one entry, while the log has both calls.
    released << path;
    co_return;
  }
  QSet<QString> releasedAudioPaths() const override { return released; }
  QCoro::Task<void> sweepReleasedAudio() override {
    // `released` is left as it is, so releasedAudioPaths() still returns the paths after a sweep.
    log_.add(QStringLiteral("history.sweepReleasedAudio"));
    co_return;
  }
  QCoro::Task<bool> remove(QString id) override {
    log_.add(QStringLiteral("history.remove"));
    // Noted before the answer, so ids for which removeAnswer is false are listed too.
    removed << id;
    co_return removeAnswer;
  }
  QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id,
                                   QString text) override {
    log_.add(QStringLiteral("history.recordUserEdit"));
    // Holds the last edit only, and is filled even when editAnswer is false.
    editedWith = {editDuration, id, text};
    co_return editAnswer;
  }
  QCoro::Task<void> clear() override {
    log_.add(QStringLiteral("history.clear"));
    co_return;
  }
  QCoro::Task<Shared<HistoryRecord>> insertVoiceInputResult(Shared<SpeechTextEnvelope> envelope,
                                                            QString audioPath,
                                                            double durationSeconds,
                                                            Instant createdAt) override {
    log_.add(QStringLiteral("history.insertVoiceInputResult"));
    // The arguments are stored before the wait, so a test can read them while the insert is
    // pending or after it has failed.
    insertedEnvelope = envelope;
    insertedAudioPath = audioPath;
    insertedDuration = durationSeconds;
    insertedAt = createdAt;
    co_await insertOutcome.pass();
    // The answer is the preset record, not one built from the arguments.
    co_return Shared<HistoryRecord>(insertedRecord);
  }
  void setLatestResult(Shared<SpeechTextEnvelope> envelope, Shared<HistoryRecord> record) override {
    log_.add(QStringLiteral("history.setLatestResult"));
    latest = envelope;
    latestRecord = record;
    // Emitted after both fields are set, so a slot that reads latestResult() gets the new
    // envelope.
    emit changed();
  }
  QCoro::Task<void> insertInterruptedMeeting(
      Shared<MeetingRecording> recording, Instant createdAt,
      Shared<MeetingMinutesGenerationOptions> minutesDefaults) override {
    log_.add(QStringLiteral("history.insertInterruptedMeeting"));
    interruptedMeetings << recording;
    // The recordings add up over several calls, while this time and the minutes defaults are those
    // of the last one.
    interruptedAt = createdAt;
    interruptedMinutesDefaults = minutesDefaults;
    co_return;
  }
  QCoro::Task<void> insertFailedVoiceInput(QString audioPath, double durationSeconds,
                                           Instant createdAt, QString failure) override {
    log_.add(QStringLiteral("history.insertFailedVoiceInput"));
    failedDictations << FailedDictation{audioPath, durationSeconds, createdAt, failure};
    co_return;
  }
  // Changes the record in `recordsValue`.
  QCoro::Task<std::optional<HistoryRecord>> update(
      QString id, std::function<HistoryRecord(const HistoryRecord&)> change) override {
    log_.add(QStringLiteral("history.update"));
    // A copy of the list is edited here and then put in place as a whole.
    QList<HistoryRecord> records = recordsValue.get();
    for (HistoryRecord& record : records) {
      // The first record with this id ends the loop, so a later duplicate would stay unchanged.
      if (record.id != id)
        continue;
      record = change(record);
      // Copied before the list is moved away, because `record` refers into that list and can't be
      // relied on afterwards.
      const HistoryRecord changed = record;
      recordsValue = SharedList<HistoryRecord>::of(std::move(records));
      // The new list is already in place during this wait, so a failing outcome throws after the
      // change was made.
      co_await updateOutcome.pass();
      co_return changed;
    }
    // With an unknown id or an empty list nothing changes, and updateOutcome isn't awaited.
    co_return std::nullopt;
  }
  QCoro::Task<void> dispose() override {
    log_.add(QStringLiteral("history.dispose"));
    co_return;
  }

  void emitChanged() { emit changed(); }

  SharedList<HistoryRecord> recordsValue;
  Shared<DashboardMetrics> metricsValue;
  Shared<MeetingTranscriptionProgressMap> progressValue;
  std::optional<QString> selected;
  Shared<SpeechTextEnvelope> latest;
  Shared<HistoryRecord> latestRecord;
  QSet<QString> referenced;
  bool loadFailedValue = false;
  HistoryAudioDeletionResult deletionResult = HistoryAudioDeletionResult::deleted;
  bool removeAnswer = true;
  bool editAnswer = true;
  QStringList removed;
  struct Edit {
    std::optional<Duration> duration;
    QString id;
    QString text;
  };
  std::optional<Edit> editedWith;

  FakeOutcome loadOutcome;
  FakeOutcome flushOutcome;
  FakeOutcome insertOutcome;
  FakeOutcome updateOutcome;

  QStringList deletedAudio;
  QSet<QString> released;
  Shared<HistoryRecord> insertedRecord = opaqueShared<HistoryRecord>();
  Shared<SpeechTextEnvelope> insertedEnvelope;
  QString insertedAudioPath;
  double insertedDuration = 0;
  Instant insertedAt{};
  QList<Shared<MeetingRecording>> interruptedMeetings;
  Instant interruptedAt{};
  Shared<MeetingMinutesGenerationOptions> interruptedMinutesDefaults;
  struct FailedDictation {
    QString audioPath;
    double durationSeconds = 0;
    Instant createdAt{};
    QString failure;
    bool operator==(const FailedDictation&) const = default;
  };
  QList<FailedDictation> failedDictations;

 private:
  CallLog& log_;
};

}  // namespace orvane::test
