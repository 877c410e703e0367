/*
 * Turns 16 kHz mono samples, generated or given, into a WAV file in a temporary folder and has a
 * paplay child process play it on the private server. Both constructors end in play(), which runs
 * its steps in order and returns early when one fails. An early return leaves playing_ false,
 * which is how a caller learns that no sound was started.
 */
#include "tests/platform/services/audio/tone_player.h"

#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/src/services/audio/wav_writer.h"
#include "tests/support/child_process.h"

namespace orvane::platform::testing {

namespace {
// Hang guard for the player's start, not a timing assertion.
constexpr int kStartBoundMs = 20000;
constexpr int kRate = 16000;
}  // namespace

TonePlayer::TonePlayer(const orvane::testing::PrivatePulseServer& pulse, int seconds) {
  std::vector<std::int16_t> tone(static_cast<std::size_t>(kRate) * std::max(seconds, 0));
  // One period is 16000 / 1000 = 16 samples, so wrapping i at kRate joins without a jump; sample 4
  // is 12000 * sin(pi / 2) = 12000.
  for (std::size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<std::int16_t>(
        12000 * std::sin(2 * std::numbers::pi * 1000 * static_cast<double>(i % kRate) / kRate));
  play(pulse, tone);
}

TonePlayer::TonePlayer(const orvane::testing::PrivatePulseServer& pulse,
                       const std::vector<std::int16_t>& samples) {
  play(pulse, samples);
}

void TonePlayer::play(const orvane::testing::PrivatePulseServer& pulse,
                      const std::vector<std::int16_t>& samples) {
  const QString path = folder_.filePath("sound.wav");
  auto made = WavWriter::create(path, kRate, 1);
  if (!std::holds_alternative<std::unique_ptr<WavWriter>>(made))
    return;
  WavWriter& writer = *std::get<std::unique_ptr<WavWriter>>(made);
  writer.append(samples);
  // The file has to be complete and closed before paplay opens it.
  if (writer.close())
    return;

  const QString paplay = QStandardPaths::findExecutable("paplay");
  const QString pactl = QStandardPaths::findExecutable("pactl");
  if (paplay.isEmpty() || pactl.isEmpty())
    return;
  player_ = std::make_unique<QProcess>();
  player_->setProcessEnvironment(pulse.environment());
  player_->start(paplay, {path});
  if (!player_->waitForStarted(kStartBoundMs))
    return;
  // A started process is not yet a playing one, so pactl is asked until it lists a sink input; on
  // a private server that is taken to be our stream.
  playing_ = orvane::testing::waitForReady(*player_, kStartBoundMs, [&] {
    const auto inputs =
        orvane::testing::runCommand(pactl, {"list", "short", "sink-inputs"}, pulse.environment());
    return inputs && !inputs->trimmed().isEmpty();
  });
}

TonePlayer::~TonePlayer() {
  orvane::testing::stopChild(player_);
}

}  // namespace orvane::platform::testing
