#pragma once

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QString>
#include <memory>
#include <optional>

#include "core/src/meeting/meeting_recording.h"
#include "core/src/orchestration/collaborator_hooks.h"
#include "core/src/orchestration/meeting_session.h"
#include "core/src/orchestration/microphone_change_notice.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/ports/app_paths.h"
#include "core/src/ports/audio_capture.h"
#include "core/src/util/clock.h"
#include "core/src/util/logger.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// What a meeting session records with.
struct MeetingSessionParts {
  AudioCapture& capture;
  AppPaths& paths;
  const Clock& clock;
  Scheduler& scheduler;
  // Fixed for the life of the session (MeetingDurationLimit::resolve); none means no limit.
  std::optional<Duration> maximumDuration;
};

// The recording phase of every meeting in turn: opens a FLAC capture of the microphone in the
// recordings folder (the capture adds the system audio by itself where permitted), publishes
// the running time and the input level, pauses and resumes, ends the meeting at the maximum
// length, and decides at the end whether the recording is kept. A kept recording is handed
// back; a discarded one is deleted here. A failed capture stop keeps the file the capture left
// when it is long enough: only an explicit cancel throws the user's audio away.
//
// Time is measured in intervals between (re)starts and pauses; only intervals of at least
// 400 ms count as usable audio.
class DefaultMeetingSession final : public MeetingSession {
 public:
  static constexpr Millis kTickPeriod{500};

  DefaultMeetingSession(RecordingHost& host, MeetingHooks hooks, MeetingSessionParts parts);
  ~DefaultMeetingSession() override;

  bool holdsCapture() const override { return session_ != nullptr; }

  QCoro::Task<bool> start() override;
  QCoro::Task<MeetingStopReport> stop() override;
  void togglePause() override;
  QCoro::Task<void> cancel() override;
  QCoro::Task<Shared<MeetingRecording>> finalizeForShutdown() override;

  // Only with a running capture; no effect otherwise.
  QCoro::Task<void> pause();
  // Only with a paused capture; no effect otherwise.
  QCoro::Task<void> resume();

  // Recorded time of this meeting, pauses excluded.
  Duration elapsed() const;
  // At least one recording interval lasted 400 ms.
  bool hasUsableAudio() const { return !usableIntervals_.isEmpty(); }

 private:
  void startTicking();
  void tick();
  void closeInterval();
  void dropLevelSubscription();
  // The capture ended by itself (the device went away, its file could not be written): the
  // meeting is finished with what it has, as a stop by the person finishes it, and the person
  // is told why it stopped.
  void endAfterLoss(const AudioDeviceEvent& event);
  QCoro::Task<void> stopAfterLoss(AudioDeviceEvent event);
  // The capture goes on from another microphone: the meeting records on, and the capsule says
  // which for a while.
  void followMicrophone(const QString& microphone);
  // Takes the capture session out and ends the tick and the level subscription.
  std::shared_ptr<AudioCaptureSession> takeSession();
  bool allowEmptyUpload() const;

  QCoro::Task<void> discardAndNotify(QString path);
  QCoro::Task<void> deleteRecording(QString path);
  // Everything back to idle after a failure, with its message shown. A capture session still
  // held is cancelled, which discards its file.
  void recoverFromTerminalFailure(const LocalizedMessage& message);
  // The file a capture whose stop failed left behind, as a recording of `duration`; none when
  // there is no such file.
  std::optional<MeetingRecording> leftRecording(Duration duration) const;
  // Stop failed: keeps what the capture left when it is long enough, else deletes it.
  QCoro::Task<Shared<MeetingRecording>> salvageAfterFailedStop(
      std::shared_ptr<AudioCaptureSession> session, Duration duration);

  RecordingHost& host_;
  MeetingHooks hooks_;
  MeetingSessionParts parts_;
  Logger log_{QStringLiteral("orvane.meeting")};

  std::shared_ptr<AudioCaptureSession> session_;
  QMetaObject::Connection levelSubscription_;
  QMetaObject::Connection deviceSubscription_;
  // The capture of the meeting in progress ended by itself; its stop is under way.
  bool lost_ = false;
  // Whether the last stop kept a recording.
  bool lastStopKept_ = false;
  TaskSlot tick_;
  MicrophoneChangeNotice microphoneNotice_{host_, parts_.scheduler};
  // The path asked of the capture: a failed stop leaves its file there (or beside it as WAV).
  QString requestedPath_;
  Duration accumulated_{0};
  std::chrono::microseconds intervalStart_{0};
  QList<Duration> usableIntervals_;
  bool stopping_ = false;
  // Raised by cancel so that a start still awaiting the capture gives it up.
  quint64 generation_ = 0;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
