#pragma once

#include <QString>

#include "core/src/orchestration/overlay_state.h"
#include "core/src/orchestration/recording_host.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Says on the capsule's line that a running recording goes on from another microphone, for a
// while, then gives the line back to what the recording showed before, unless the capsule has
// moved on meanwhile (the recording stopped, paused or said something else). One per recording
// session.
class MicrophoneChangeNotice {
 public:
  // Long enough to read a device's name.
  static constexpr Millis kShowTime{5000};

  MicrophoneChangeNotice(RecordingHost& host, Scheduler& scheduler)
      : host_(host), scheduler_(scheduler) {}

  // `listening`: what the capsule shows for the recording once the notice was read.
  void say(const QString& microphone, OverlayListening listening);
  // Forgets a notice on show: the capsule stays as it is.
  void cancel() { slot_.cancel(); }

 private:
  RecordingHost& host_;
  Scheduler& scheduler_;
  TaskSlot slot_;
};

}  // namespace orvane
