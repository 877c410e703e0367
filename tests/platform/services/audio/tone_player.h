#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <cstdint>
#include <memory>
#include <vector>

#include "tests/support/private_pulse_server.h"

namespace orvane::platform::testing {

// Plays a 1 kHz tone of `seconds` (or the given 16 kHz mono samples) into the default sink of a
// private PulseAudio server with paplay, until the sound ends or the player is destroyed.
class TonePlayer {
 public:
  TonePlayer(const orvane::testing::PrivatePulseServer& pulse, int seconds);
  TonePlayer(const orvane::testing::PrivatePulseServer& pulse,
             const std::vector<std::int16_t>& samples);
  ~TonePlayer();
  TonePlayer(const TonePlayer&) = delete;
  TonePlayer& operator=(const TonePlayer&) = delete;

  // Whether the server plays our stream (waited for, within a generous bound).
  bool playing() const { return playing_; }

 private:
  void play(const orvane::testing::PrivatePulseServer& pulse,
            const std::vector<std::int16_t>& samples);

  QTemporaryDir folder_;
  std::unique_ptr<QProcess> player_;
  bool playing_ = false;
};

}  // namespace orvane::platform::testing
