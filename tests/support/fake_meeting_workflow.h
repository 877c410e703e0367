/*
 * Notes what a meeting workflow is asked to do without transcribing anything. enqueue() collects
 * recordings and moves the host on, while the retry calls keep their arguments and answer
 * `retryAnswer`. Each call is also logged, so its order relative to other fakes on the same
 * CallLog can be checked.
 */
#pragma once

#include <QList>
#include <optional>

#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/meeting_workflow.h"
#include "core/src/orchestration/recording_host.h"
#include "tests/support/call_log.h"

namespace orvane::test {

// Records what was queued; like the real workflow it shows the meeting as being transcribed.
class FakeMeetingWorkflow final : public MeetingWorkflow {
 public:
  FakeMeetingWorkflow(CallLog& log, RecordingHost& host, MeetingWorkflowHooks hooks)
      : hooks(std::move(hooks)), host_(host), log_(log) {}

  QCoro::Task<void> enqueue(Shared<MeetingRecording> recording,
                            MeetingEnqueueFacts facts) override {
    log_.add(QStringLiteral("meetingWorkflow.enqueue"));
    // `queued` and `queuedWith` grow together, so one index gives a recording and its facts.
    queued << recording;
    queuedWith << facts;
    // Completes the handover from FakeMeetingSession::stop(), which leaves the recorder state as
    // it was. The recorder is idle from here on although the overlay shows processing.
    host_.setRecorderState(RecorderIdle{});
    host_.showOverlay(OverlayProcessing{RecordingMode::multiSpeaker, std::nullopt});
    co_return;
  }
  QCoro::Task<int> backfillMissingMeetingTitles() override {
    log_.add(QStringLiteral("meetingWorkflow.backfillMissingMeetingTitles"));
    // Answers zero whatever has been queued.
    co_return 0;
  }
  QCoro::Task<bool> retryTranscription(QString recordId, QStringList keyTerms, bool speakerLabels,
                                       bool streaming) override {
    log_.add(QStringLiteral("meetingWorkflow.retryTranscription"));
    // Only the latest retry is kept; an empty optional means that none was asked for.
    retried = Retry{recordId, keyTerms, speakerLabels, streaming};
    co_return retryAnswer;
  }

  QCoro::Task<bool> retryMinutes(QString recordId, QString customInstructions,
                                 QString customTemplate,
                                 MeetingMinutesTemplate minutesTemplate) override {
    log_.add(QStringLiteral("meetingWorkflow.retryMinutes"));
    retriedMinutes = MinutesRetry{recordId, customInstructions, customTemplate, minutesTemplate};
    co_return retryAnswer;
  }

  // Comparable as a whole, so a test can check all four arguments in one comparison.
  struct MinutesRetry {
    QString recordId;
    QString customInstructions;
    QString customTemplate;
    MeetingMinutesTemplate minutesTemplate = MeetingMinutesTemplate::actions;
    bool operator==(const MinutesRetry&) const = default;
  };
  std::optional<MinutesRetry> retriedMinutes;

  struct Retry {
    QString recordId;
    QStringList keyTerms;
    bool speakerLabels = false;
    bool streaming = false;
  };
  std::optional<Retry> retried;
  // Shared by retryTranscription() and retryMinutes().
  bool retryAnswer = true;

  MeetingWorkflowHooks hooks;
  QList<Shared<MeetingRecording>> queued;
  QList<MeetingEnqueueFacts> queuedWith;

 private:
  RecordingHost& host_;
  CallLog& log_;
};

}  // namespace orvane::test
