#pragma once

#include <QCoroTask>
#include <optional>

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_facts.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/util/instant.h"

namespace orvane {

// What the history, meeting and vocabulary screens ask of the coordinator: selecting, editing
// and deleting records, retrying a meeting's transcription, the meeting preferences, the
// vocabulary and copying text. Each changes its controller or store and publishes.
class RecordOperations {
 public:
  RecordOperations(CoordinatorContext& context, RecordingHostServices& host)
      : c_(context), host_(host) {}

  void selectHistory(std::optional<QString> id);
  // False for an unknown record; otherwise removes it, deletes its managed recording and
  // tells the user what became of the recording.
  QCoro::Task<bool> deleteHistoryRecord(QString id);
  QCoro::Task<void> clearHistory();
  // While the history file lags behind the list, why (none: saved); and a write of it now,
  // answering whether it is saved.
  std::optional<LocalizedMessage> historySaveTrouble() const;
  QCoro::Task<bool> saveHistoryNow();
  QCoro::Task<bool> recordUserEdit(std::optional<Duration> editDuration, QString id, QString text);
  QCoro::Task<bool> retryMeetingTranscription(QString id);
  // A dictation whose recognition failed is recognised again from its recording: false unless
  // the record is such a dictation with a recording and no dictation runs now. The record shows
  // the transcription running, then the texts or the new failure.
  QCoro::Task<bool> retryDictationTranscription(QString id);
  void refreshContentUploadSummary();

  void setMeetingAutoSummaryEnabled(bool value);
  void setMeetingStreamingTranscriptionEnabled(bool value);
  void setMeetingSpeakerLabelsEnabled(bool value);

  // A blank or already present term changes nothing and publishes nothing.
  QCoro::Task<void> addVocabulary(QString term);
  QCoro::Task<void> removeVocabulary(QString id);
  QCoro::Task<void> clearVocabulary();
  void setShowVocabularyManager(bool value);

  QCoro::Task<bool> copy(QString text);

 private:
  QCoro::Task<void> replaceVocabulary(QList<VocabularyTerm> terms);
  QCoro::Task<void> transcribeDictationAgain(QString id, QString path, RecordingStartFacts facts);

  CoordinatorContext& c_;
  RecordingHostServices& host_;
};

}  // namespace orvane
