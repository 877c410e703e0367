#pragma once

#include <QCoroTask>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/src/history/history_record.h"
#include "core/src/history/meeting_transcription_progress.h"
#include "core/src/meeting/meeting_enqueue_context.h"
#include "core/src/meeting/meeting_recording.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/coordinator_session.h"
#include "core/src/orchestration/meeting_workflow.h"
#include "core/src/util/async_latch.h"
#include "core/src/util/instant.h"
#include "core/src/util/logger.h"

namespace orvane {

class AppPaths;
class Clock;
class DefaultHistoryController;
class MeetingMinutesClient;
class MeetingStreamFallbackReporter;
class MeetingTranscriptionService;
class NativeAudioTranscoder;
class RecordingHost;
class TextDelivery;

// Hands a diagnostic event to the diagnostics controller (which sends it only with consent).
using MeetingDiagnosticSubmit =
    std::function<void(std::optional<Duration> duration, const QString& event,
                       const DiagnosticMetrics& metrics, std::optional<QString> safeErrorCode)>;

// What the workflow works with; everything referenced must outlive it.
struct MeetingWorkflowParts {
  RecordingHost& host;
  DefaultHistoryController& history;
  const AppPaths& paths;
  const Clock& clock;
  MeetingMinutesClient& minutes;
  TextDelivery& delivery;
  MeetingTranscriptionService* service = nullptr;             // none: every transcription fails
  MeetingStreamFallbackReporter* fallbackReporter = nullptr;  // none: degrades only logged
  NativeAudioTranscoder* transcoder = nullptr;
  MeetingDiagnosticSubmit submitDiagnostic;
  MeetingWorkflowHooks hooks;
};

// Turns a kept meeting recording into a history record at once and carries it through
// transcription and minutes in the background. Every outcome lands in the record's statuses;
// no failure escapes. Background runs re-read their record after every wait and stop quietly
// when it is gone; they are not cancelled (the restart recovery marks unfinished ones).
class DefaultMeetingWorkflow final : public MeetingWorkflow {
 public:
  // The largest upload file the service takes: 512 MiB.
  static constexpr qint64 kMaxUploadBytes = 536'870'912;
  // Stored as the transcription error when a retry hears no speech.
  static constexpr auto kNoSpeechMessage = "uiNoSpeechDetected";
  // Stored as the transcription error when a retry's recording is not a file of the
  // recordings folder (the history file may point anywhere): it is not read.
  static constexpr auto kRecordingRefusedMessage = "errorAudioRead";

  explicit DefaultMeetingWorkflow(MeetingWorkflowParts parts);
  ~DefaultMeetingWorkflow() override;

  QCoro::Task<void> enqueue(Shared<MeetingRecording> recording, MeetingEnqueueFacts facts) override;
  QCoro::Task<int> backfillMissingMeetingTitles() override;
  QCoro::Task<bool> retryTranscription(QString recordId, QStringList keyTerms, bool speakerLabels,
                                       bool streaming) override;
  QCoro::Task<bool> retryMinutes(QString recordId, QString customInstructions,
                                 QString customTemplate,
                                 MeetingMinutesTemplate minutesTemplate) override;

  // Creates and selects the record, shows the meeting as saved and being transcribed and starts
  // its transcription without waiting for it; answers the record.
  QCoro::Task<HistoryRecord> enqueueRecording(MeetingRecording recording,
                                              MeetingEnqueueContext context);
  // Completes when the minutes of a transcribed record are stored or have failed.
  QCoro::Task<void> generateMinutes(QString recordId);
  // Stores (or with none clears) the live progress of a record that is still transcribing.
  void updateProgress(const QString& recordId,
                      std::optional<MeetingTranscriptionProgress> progress);
  // Completes when no background run is left.
  QCoro::Task<void> drained();

  // The context the coordinator's facts describe: the bounded key terms of the vocabulary.
  static MeetingEnqueueContext contextOf(const MeetingEnqueueFacts& facts);

 private:
  struct Runs;
  class RunToken;

  void startInBackground(QCoro::Task<void> task, const QString& what);
  QCoro::Task<void> transcribe(QString recordId, MeetingRecording recording,
                               MeetingEnqueueContext context, bool userRetry, RunToken token);
  QCoro::Task<void> transcribeSteps(QString recordId, MeetingRecording recording,
                                    MeetingEnqueueContext context, bool userRetry,
                                    std::chrono::microseconds start);
  // `announced`: the recording's duration when the finish is announced (a meeting just
  // recorded); none for a retry from the history.
  QCoro::Task<void> storeTranscript(QString recordId, SpeechTextEnvelope envelope,
                                    MeetingEnqueueContext context, std::chrono::microseconds start,
                                    std::optional<Duration> announced);
  QCoro::Task<void> reportTranscodeDegrade(QString recordId, QString contentType, QString detail);
  QCoro::Task<void> failTranscription(QString recordId, std::exception_ptr failure,
                                      std::optional<Duration> elapsed);
  // Whether the quit has begun, so that a failure (the quit closing the service connection) is
  // not stored: the record stays as it is, and the next start marks the step interrupted, to be
  // retried. Nothing is written after the quit's flush. Logs the failure when so.
  bool interruptedByQuit(const QString& recordId, const QString& step,
                         std::exception_ptr failure) const;
  QCoro::Task<void> discardWithoutSpeech(QString recordId, std::chrono::microseconds start);
  QCoro::Task<void> failWithoutSpeech(QString recordId, std::chrono::microseconds start);
  QCoro::Task<void> minutesRun(QString recordId, RunToken token);
  // The failed overlay while nothing records, else a toast: a background failure never covers
  // a running recording.
  void showFailure(const LocalizedMessage& message);
  // Opens the record from a toast.
  std::function<void()> openAction(const QString& recordId) const;
  // The overlay still says that this record's meeting is being transcribed.
  bool showsTranscribing(const QString& recordId) const;
  // The meeting's transcript is in: a toast, and the overlay when it still says so.
  void announceTranscribed(const QString& recordId, Duration duration);
  // Takes away the toast that said the record's meeting is being transcribed, if it is shown.
  void endTranscribingToast(const QString& recordId);
  Duration elapsedSince(std::chrono::microseconds start) const;
  void submit(std::optional<Duration> elapsed, const QString& event, int stage,
              std::optional<QString> safeErrorCode, std::optional<double> audioSeconds = {});

  MeetingWorkflowParts parts_;
  std::shared_ptr<Runs> runs_;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  // The record whose transcription the overlay was last asked to show.
  QString transcribingShownFor_;
  // Record id to the id of the toast that says its meeting is being transcribed.
  QHash<QString, QString> transcribingToasts_;
  Logger log_{QStringLiteral("orvane.meeting")};
};

}  // namespace orvane
