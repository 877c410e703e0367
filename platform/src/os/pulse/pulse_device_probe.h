#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <memory>

#include "core/src/util/scheduler.h"
#include "platform/src/os/pulse_device_reading.h"

namespace orvane::platform {

// Watches the default source and the default sink's monitor on a connection of its own, which
// PulseAudio's threaded main loop serves on a thread of its own: the server's change notices
// keep the reading current, and each read() asks the server again. read() answers at once with
// the latest reading, so a sound server that stopped answering (suspended, hung) never holds up
// the caller; once a question has waited kAnswerBound the reading says the server did not
// answer and the connection is made anew.
class PulseDeviceProbe {
 public:
  static constexpr std::chrono::milliseconds kAnswerBound{1500};
  // Before the first answer of all, read() waits this long at most, once: a snapshot taken as
  // the application starts then sees a healthy server. Well below what a person notices.
  static constexpr std::chrono::milliseconds kFirstAnswerWait{40};

  // An empty server means the default one. Connects at once, in the background. `scheduler`
  // (of the thread that makes the probe) times the tries to reach a lost server.
  explicit PulseDeviceProbe(QByteArray server = {}, std::shared_ptr<Scheduler> scheduler =
                                                        std::make_shared<SystemScheduler>());
  ~PulseDeviceProbe();
  PulseDeviceProbe(const PulseDeviceProbe&) = delete;
  PulseDeviceProbe& operator=(const PulseDeviceProbe&) = delete;

  PulseDeviceReading read();
  // `changed` runs on PulseAudio's thread whenever the reading read() gives changed (the
  // server's change notices, a connection lost, a server back); it must not block. While
  // someone watches and the server cannot be reached, the scheduler wakes the probe every
  // kReconnectInterval to try again (the wake-up never waits), so that a server that comes
  // back is noticed without anyone reading. Call on the scheduler's thread.
  void setOnChange(std::function<void()> changed);

  static constexpr std::chrono::milliseconds kReconnectInterval{3000};

 private:
  struct Watch;
  std::unique_ptr<Watch> watch_;
  std::shared_ptr<Scheduler> scheduler_;
  TaskSlot reconnect_;
};

}  // namespace orvane::platform
