/*
 * Carries out what the history, meeting and vocabulary screens ask for by calling the stores and
 * workflows held in the shared coordinator context. A coroutine with work left after a wait keeps
 * a weak copy of the context's alive token, because the coordinator may be destroyed meanwhile,
 * and skips that work once the token has expired. Where a change touches uploads, their summary is
 * brought up to date before the state is published. A retried dictation runs in two parts: the
 * request marks the record and returns, and a detached coroutine writes the result later.
 */
#include "core/src/orchestration/record_operations.h"

#include "core/src/history/history_record.h"
#include "core/src/history/vocabulary_store.h"
#include "core/src/orchestration/orvane_toasts.h"
#include "core/src/settings/settings_key_registry.h"
#include "core/src/util/detach.h"
#include "core/src/util/state_exception.h"
#include "core/src/voice/failed_dictation.h"
#include "core/src/voice/voice_input_texts.h"

namespace orvane {

namespace {

// The result points into the caller's list, so the caller must hold that list for as long as it
// uses the pointer. Null when no record has the id.
const HistoryRecord* findRecord(const SharedList<HistoryRecord>& records, const QString& id) {
  for (const HistoryRecord& record : records.get())
    if (record.id == id)
      return &record;
  return nullptr;
}

}  // namespace

// A missing id is passed on to the history too, but then an open answer stays as it is.
void RecordOperations::selectHistory(std::optional<QString> id) {
  // Opening a record leaves the answer that was open.
  if (id)
    c_.answers->clearSelection();
  c_.history->select(std::move(id));
  c_.publish();
}

QCoro::Task<bool> RecordOperations::deleteHistoryRecord(QString id) {
  const std::weak_ptr<const bool> alive = c_.alive;
  // Held in a local because `record` points into it.
  const SharedList<HistoryRecord> records = c_.history->records();
  const HistoryRecord* record = findRecord(records, id);
  if (!record)
    co_return false;
  // Copied now, since the path is still needed after the record has been removed.
  const QString audioPath = record->audioFilePath;
  // Let go before the record goes: a kill before the file is deleted must not bring it back.
  co_await c_.history->releaseAudio(audioPath);
  // From here on the answer is true even when the coordinator goes away: it says that the record
  // was known, not that each later step ran.
  if (alive.expired())
    co_return true;
  co_await c_.history->remove(id);
  if (alive.expired())
    co_return true;
  c_.uploads->forgetRecord(id);
  // The file goes after the record that names it, and the outcome picks the toast's wording.
  const HistoryAudioDeletionResult outcome = co_await c_.history->deleteManagedAudio(audioPath);
  if (alive.expired())
    co_return true;
  host_.presentToast(OrvaneToasts::historyDeleted(outcome), OrvaneToasts::kHistoryDeletedTime);
  c_.uploads->recount();
  c_.publish();
  co_return true;
}

std::optional<LocalizedMessage> RecordOperations::historySaveTrouble() const {
  return c_.history->saveTrouble();
}

// Nothing uses the context after the wait, so no alive token is needed.
QCoro::Task<bool> RecordOperations::saveHistoryNow() {
  QCoro::Task<bool> saving = c_.history->saveNow();
  co_return co_await saving;
}

QCoro::Task<void> RecordOperations::clearHistory() {
  const std::weak_ptr<const bool> alive = c_.alive;
  // The loop's references point into this list, so it is held in a local across the waits.
  const SharedList<HistoryRecord> records = c_.history->records();
  for (const HistoryRecord& record : records.get()) {
    c_.uploads->forgetRecord(record.id);
    // An empty path means that the record has no recording to delete.
    if (!record.audioFilePath.isEmpty())
      co_await c_.history->deleteManagedAudio(record.audioFilePath);
    // Checked in every round, because the next one uses the context again.
    if (alive.expired())
      co_return;
  }
  co_await c_.history->clear();
  if (alive.expired())
    co_return;
  c_.uploads->recount();
  c_.publish();
}

QCoro::Task<bool> RecordOperations::recordUserEdit(std::optional<Duration> editDuration, QString id,
                                                   QString text) {
  const std::weak_ptr<const bool> alive = c_.alive;
  // When the history does not take the edit, the uploads are not swept and nothing is published.
  if (!co_await c_.history->recordUserEdit(editDuration, std::move(id), std::move(text)))
    co_return false;
  if (alive.expired())
    co_return true;
  // The sweep is awaited, so the caller gets its answer, and the screens their publish, only after
  // it has ended.
  co_await c_.uploads->sweepNow();
  if (!alive.expired())
    c_.publish();
  co_return true;
}

QCoro::Task<bool> RecordOperations::retryMeetingTranscription(QString id) {
  // The speaker-label and streaming settings are those in force at the retry, not those of the
  // first attempt.
  const CoordinatorStatePtr state = c_.state();
  // The same bounded key terms as the first transcription of a meeting.
  co_return co_await c_.meetingWorkflow->retryTranscription(
      std::move(id), host_.keytermSnapshot(), state->meetingSpeakerLabelsEnabled,
      state->meetingStreamingTranscriptionEnabled);
}

// True means that the retry was started, not that it succeeded; the outcome shows up in the record
// once transcribeDictationAgain has finished.
QCoro::Task<bool> RecordOperations::retryDictationTranscription(QString id) {
  const std::weak_ptr<const bool> alive = c_.alive;
  const SharedList<HistoryRecord> records = c_.history->records();
  const HistoryRecord* record = findRecord(records, id);
  // Only a kept failure is retried, and never beside a dictation that uses the same polishing.
  if (!record || record->isMeeting() ||
      record->meetingTranscriptionStatus != MeetingTranscriptionStatus::failed ||
      record->audioFilePath.isEmpty() || c_.voiceInput->isRunInProgress() || c_.isShuttingDown)
    co_return false;
  const QString path = record->audioFilePath;
  // The change is made on a copy that the function returns. The old error is cleared with it, so
  // the record does not carry a failure while it is transcribing.
  co_await c_.history->update(id, [](const HistoryRecord& failed) {
    HistoryRecord running = failed;
    running.meetingTranscriptionStatus = MeetingTranscriptionStatus::transcribing;
    running.meetingTranscriptionError.clear();
    return running;
  });
  if (alive.expired())
    co_return true;
  c_.publish();
  RecordingStartFacts facts;
  facts.scenes = c_.scenes->selection();
  facts.polishLevel = c_.state()->voiceInputPolishLevel;
  facts.keyTerms = host_.keytermSnapshot();
  facts.protectedTerms = host_.protectedTermSnapshot();
  // Detached so that the caller does not wait for the recognition. Id, path and facts are passed
  // by value because this coroutine ends first.
  detach(transcribeDictationAgain(std::move(id), path, std::move(facts)), c_.log,
         QStringLiteral("transcribing a dictation again failed"));
  co_return true;
}

QCoro::Task<void> RecordOperations::transcribeDictationAgain(QString id, QString path,
                                                             RecordingStartFacts facts) {
  const std::weak_ptr<const bool> alive = c_.alive;
  // Stays empty when the recognition throws, which sets that case apart from a result without
  // usable text.
  std::optional<SpeechTextEnvelope> recognised;
  QString failure;
  try {
    recognised = co_await c_.voiceInput->transcribeRecording(path, std::move(facts));
  } catch (const std::exception& error) {
    c_.log.warning(QStringLiteral("Lumeth VoiceInputRetry failed, error=") +
                   QString::fromUtf8(error.what()));
    // Only the text is kept here, since a coroutine cannot await inside a catch block; the record
    // is updated further down for success and failure alike.
    failure = storedFailureText(describeVoiceInputError(error));
  }
  if (alive.expired())
    co_return;
  const bool usable = recognised && recognised->hasUsableText();
  // Three ways to end: usable text completes the record, a result without usable text fails it
  // with "uiNoSpeechDetected", and an exception fails it with the text stored above.
  if (recognised && !usable)
    failure = QStringLiteral("uiNoSpeechDetected");
  // Capturing by reference works because these locals stay in the coroutine frame while the update
  // is awaited.
  const auto change = [&](const HistoryRecord& running) {
    HistoryRecord done = running;
    if (usable) {
      done.rawTranscript = recognised->rawTranscript;
      done.optimizedText = recognised->optimizedText;
      done.meetingTranscriptionStatus = MeetingTranscriptionStatus::completed;
      done.meetingTranscriptionError.clear();
      // The new texts are content the upload has not seen.
      done.upload.reenqueueForNewEdit();
    } else {
      done.meetingTranscriptionStatus = MeetingTranscriptionStatus::failed;
      done.meetingTranscriptionError = failure;
    }
    return done;
  };
  co_await c_.history->update(id, change);
  if (alive.expired())
    co_return;
  c_.uploads->recount();
  c_.publish();
}

void RecordOperations::refreshContentUploadSummary() {
  c_.uploads->recount();
  c_.publish();
}

// As in the two setters below, the stored setting and the field of the state are written
// separately, so both lines must name the same preference.
void RecordOperations::setMeetingAutoSummaryEnabled(bool value) {
  c_.ports.settings.setBool(settings_registry::meetingAutoSummaryEnabled.name, value);
  c_.publish([value](OrvaneCoordinatorState& s) { s.meetingAutoSummaryEnabled = value; });
}

void RecordOperations::setMeetingStreamingTranscriptionEnabled(bool value) {
  c_.ports.settings.setBool(settings_registry::meetingStreamingTranscriptionEnabled.name, value);
  c_.publish(
      [value](OrvaneCoordinatorState& s) { s.meetingStreamingTranscriptionEnabled = value; });
}

void RecordOperations::setMeetingSpeakerLabelsEnabled(bool value) {
  c_.ports.settings.setBool(settings_registry::meetingSpeakerLabelsEnabled.name, value);
  c_.publish([value](OrvaneCoordinatorState& s) { s.meetingSpeakerLabelsEnabled = value; });
}

QCoro::Task<void> RecordOperations::replaceVocabulary(QList<VocabularyTerm> terms) {
  const std::weak_ptr<const bool> alive = c_.alive;
  const SharedList<VocabularyTerm> list = SharedList<VocabularyTerm>::of(std::move(terms));
  // The state takes the new list before the save is awaited, so an add or removal that begins
  // meanwhile builds on it and not on the old list.
  c_.amend([&](OrvaneCoordinatorState& s) { s.vocabulary = list; });
  co_await c_.collaborators.saveVocabulary(list);
  if (alive.expired())
    co_return;
  host_.pushOptimizerContext();
  c_.publish();
}

QCoro::Task<void> RecordOperations::addVocabulary(QString term) {
  // No list comes back when there is nothing to add, and the call ends before anything is saved.
  std::optional<QList<VocabularyTerm>> added =
      VocabularyStore::adding(c_.state()->vocabulary.get(), term, c_.ports.clock.now());
  if (!added)
    co_return;
  co_await replaceVocabulary(std::move(*added));
}

// Unlike an add, this saves and publishes even when no term has the id.
QCoro::Task<void> RecordOperations::removeVocabulary(QString id) {
  QList<VocabularyTerm> kept = VocabularyStore::removing(c_.state()->vocabulary.get(), id);
  co_await replaceVocabulary(std::move(kept));
}

// An empty list takes the same path as any other, so state, storage and optimizer context change
// together.
QCoro::Task<void> RecordOperations::clearVocabulary() {
  QList<VocabularyTerm> none;
  co_await replaceVocabulary(std::move(none));
}

void RecordOperations::setShowVocabularyManager(bool value) {
  if (c_.state()->showVocabularyManager == value)
    return;
  c_.publish([value](OrvaneCoordinatorState& s) { s.showVocabularyManager = value; });
}

// Never answers false: without a text delivery, or when copying fails, the caller gets an
// exception.
QCoro::Task<bool> RecordOperations::copy(QString text) {
  if (!c_.ports.textDelivery)
    throw StateException(QStringLiteral("no text delivery to copy with"));
  co_await c_.ports.textDelivery->copyToClipboard(std::move(text));
  co_return true;
}

}  // namespace orvane
