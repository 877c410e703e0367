#pragma once

#include <QCoroTask>

#include "core/src/orchestration/coordinator_context.h"
#include "core/src/orchestration/recording_host_services.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// What a shortcut press, a screen button, a menu command or an overlay request does to the
// three kinds of recording: dictation, meeting and quick capture. It keeps no state of its
// own: each rule reads the recording mode, the recorder state, quick capture's flags, the
// overlay and the shutdown flag at the moment it runs.
//
// One guard of its own: while a dictation or meeting start awaits its steps, every further
// press is ignored, so a double press cannot start two recordings.
class RecordingControl {
 public:
  RecordingControl(CoordinatorContext& context, RecordingHostServices& host)
      : c_(context), host_(host) {}

  // A shortcut trigger: starts the matching toggle without waiting for it.
  void dispatchShortcutIntent(ShortcutIntent intent);

  QCoro::Task<void> toggleSingleSpeakerRecording();
  QCoro::Task<void> toggleMultiSpeakerRecording();
  QCoro::Task<void> toggleQuickCapture();

  // Answers whether the dictation started.
  QCoro::Task<bool> startSingleSpeakerRecording();
  // Stops quick capture when it is busy, else the dictation; does not wait.
  void stopSingleSpeakerRecording();
  // Answers whether the meeting started.
  QCoro::Task<bool> startMultiSpeakerRecording();
  // Stops the meeting and queues a kept recording; completes when it is queued.
  QCoro::Task<void> stopMultiSpeakerRecording();
  void toggleMeetingPause();

  // The overlay's requests.
  QCoro::Task<void> finishRecordingFromOverlay();
  QCoro::Task<void> cancelVoiceOrAsk();
  QCoro::Task<void> dismissOverlayAndReset();
  // Run 1800 ms after a terminal overlay state that is still shown.
  QCoro::Task<void> hideOverlayAfterTerminalState();

  // Keeps the overlay's answer card in step with the presented answer.
  void syncAnswerOverlay();

 private:
  bool startRefused() const;
  // Hides a capture completion that quick capture presents, and forgets the presentation.
  void dismissCapturePresentation();
  QCoro::Task<void> cancelDictationAndReset();

  CoordinatorContext& c_;
  RecordingHostServices& host_;
};

}  // namespace orvane
