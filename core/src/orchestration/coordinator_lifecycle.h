#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

#include "core/src/history/history_outside_write.h"
#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host_services.h"

namespace orvane {

// Start, shutdown and dispose of the coordinator. The owner awaits each of them and keeps the
// coordinator alive until they complete.
class CoordinatorLifecycle {
 public:
  static constexpr Millis kEntryOperationsLimit{5000};
  static constexpr Millis kDictationLimit{2000};
  static constexpr Millis kUploadQueueLimit{2000};
  static constexpr Millis kHistoryFlushLimit{1000};
  // A meeting stop under way when quit begins (finishing the file takes a moment).
  static constexpr Millis kMeetingStopLimit{5000};
  // Finishing a meeting's recording at quit and writing its record.
  static constexpr Millis kInterruptedMeetingLimit{5000};
  // Stopping a dictation's recording at quit and writing its record.
  static constexpr Millis kInterruptedDictationLimit{5000};

  CoordinatorLifecycle(CoordinatorContext& context, RecordingHostServices& host)
      : c_(context), host_(host) {}

  // Loads and starts everything, then publishes. A failing step is logged and start goes on
  // with the next one: start-up never stops on a platform failure. A quit that begins while it
  // runs ends it after the step under way.
  QCoro::Task<void> start();
  // Runs once; a later call returns at once. Waits for a meeting stop under way (5 s), keeping
  // a recording meeting (5 s), a stopped dictation still processing (2 s), keeping what an
  // unfinished dictation recorded (5 s), the upload queue (2 s) and the history flush (1 s) at
  // most; a time-out is logged and the step left running. A failing step is logged (SEVERE, with
  // its name) and the next step still runs.
  QCoro::Task<void> shutdown();
  // Runs once: drops pending availability answers, ends the subscriptions, disposes the
  // controllers and closes the state stream.
  QCoro::Task<void> dispose();
  // Tells the person what another program's writes to the history made the store do: where a
  // file of its went, or that it keeps writing the history.
  void tellOutsideWrite(const HistoryOutsideWrite& write);

 private:
  QCoro::Task<void> startStep(QString name, QCoro::Task<void> step);
  // Runs a synchronous start step, logging its failure.
  void startStep(const QString& name, const std::function<void()>& step);
  using StartSteps = std::vector<std::pair<QString, std::function<QCoro::Task<void>()>>>;
  // Runs the steps in order, each failure logged; false (and no further step) once shutdown or
  // disposal began.
  QCoro::Task<bool> runStartSteps(StartSteps steps);
  QCoro::Task<void> refreshPermissionsStep();
  // Tells the person that the history could be read only in part, and where the file is.
  void tellHistoryDamage();
  // The toast action that shows the file at `path` in the file manager; none without the hook.
  std::function<void()> revealAction(const QString& path) const;
  // Deletes what the person let go, gives the recordings an earlier run left without a record
  // their records, then sweeps the recordings folder.
  QCoro::Task<void> keepRecordingsThenSweep(Instant startedAt, bool recordingActive);
  // The record of a recording an earlier run left without one.
  QCoro::Task<void> recoverRecording(UnreferencedRecording recording);
  QCoro::Task<void> loadVocabularyStep();
  QCoro::Task<void> boundedWait(QString name, QCoro::Task<void> step, Millis limit);
  QCoro::Task<void> saveInterruptedMeeting();
  // Ends the meeting recording for quit and stores it as an interrupted meeting.
  QCoro::Task<void> keepMeetingRecording();
  QCoro::Task<void> flushHistory();
  // Runs the step that `start` begins; its failure is logged and swallowed.
  template <typename Start>
  QCoro::Task<void> shutdownStep(const char* name, Start start);

  CoordinatorContext& c_;
  RecordingHostServices& host_;
  bool shutdownStarted_ = false;
  bool disposed_ = false;
};

}  // namespace orvane
