/*
 * Resamples in two stages: the constructor tabulates the kernel for the given rate, then push
 * buffers input and produce emits each output whose inputs are there, trimming the buffer
 * afterwards. received_, produced_ and windowStart_ are absolute positions in the whole signal, so
 * results do not depend on how the input is cut. At 16 kHz no table is built and samples are
 * copied through.
 */
#include "core/src/audio/audio_resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/src/util/invalid_argument_exception.h"

namespace orvane {

namespace {

constexpr int kStepsPerSample = 128;

}  // namespace

std::vector<double> AudioResampler::resample(std::span<const double> samples, int64_t inputRate) {
  AudioResampler resampler(inputRate, static_cast<int64_t>(samples.size()));
  std::vector<double> output;
  output.reserve(static_cast<size_t>(resampler.outputLength()));
  resampler.push(samples, output);
  return output;
}

AudioResampler::AudioResampler(int64_t inputRate, int64_t inputLength)
    : inputRate_(inputRate), inputLength_(std::max<int64_t>(inputLength, 0)) {
  if (inputRate <= 0)
    throw InvalidArgumentException(QStringLiteral("inputRate: must be > 0"));
  outputLength_ = inputRate == kOutputRate ? inputLength_ : inputLength_ * kOutputRate / inputRate;
  if (inputRate == kOutputRate || outputLength_ == 0)
    return;

  const double ratio = static_cast<double>(kOutputRate) / static_cast<double>(inputRate);
  const double cutoff = std::min(1.0, ratio) * 0.5;  // cycles per input sample
  // At 48,000 Hz the ratio is 1/3, the cutoff 1/6, the half width about 48 input samples and the
  // step 3; at 8000 Hz they are 2, 0.5, 16 and 0.5.
  halfWidth_ = 16.0 / (2.0 * cutoff);
  step_ = 1.0 / ratio;

  // The two extra entries let weightAt read table_[h + 1] at the very edge: for a half width of
  // 48, h is 6144 there and the table holds 6146.
  const auto entries = static_cast<size_t>(std::ceil(kStepsPerSample * halfWidth_)) + 2;
  table_.resize(entries);
  const double pi = std::numbers::pi;
  for (size_t i = 0; i < entries; ++i) {
    const double x = static_cast<double>(i) / kStepsPerSample;
    if (x > halfWidth_) {
      table_[i] = 0;
      continue;
    }
    const double arg = 2 * pi * cutoff * x;
    const double sinc = x == 0 ? 1.0 : std::sin(arg) / arg;
    // Runs from pi at the centre, where the window is 0.42 + 0.5 + 0.08 = 1, to 2 pi at the edge,
    // where it is 0.
    const double theta = pi * (x + halfWidth_) / halfWidth_;
    table_[i] = sinc * (0.42 - 0.5 * std::cos(theta) + 0.08 * std::cos(2 * theta));
  }
}

double AudioResampler::weightAt(double distance) const {
  const double position = kStepsPerSample * distance;
  const double floorPosition = std::floor(position);
  const auto h = static_cast<size_t>(floorPosition);
  const double t = position - floorPosition;
  if (h + 1 >= table_.size())
    return 0;
  return table_[h] * (1 - t) + table_[h + 1] * t;
}

void AudioResampler::push(std::span<const double> input, std::vector<double>& output) {
  const auto room = inputLength_ - received_;
  if (static_cast<int64_t>(input.size()) > room)
    input = input.first(static_cast<size_t>(room));
  if (inputRate_ == kOutputRate) {
    output.insert(output.end(), input.begin(), input.end());
    received_ += static_cast<int64_t>(input.size());
    produced_ = received_;
    return;
  }
  if (produced_ >= outputLength_)
    return;
  window_.insert(window_.end(), input.begin(), input.end());
  received_ += static_cast<int64_t>(input.size());
  produce(output);
}

void AudioResampler::produce(std::vector<double>& output) {
  const int64_t last = inputLength_ - 1;
  while (produced_ < outputLength_) {
    const double d = static_cast<double>(produced_) * step_;
    const int64_t lo = std::max<int64_t>(0, static_cast<int64_t>(std::ceil(d - halfWidth_)));
    const int64_t hi = std::min<int64_t>(last, static_cast<int64_t>(std::floor(d + halfWidth_)));
    // hi is capped at the last input, so the final outputs do not wait for samples that never
    // come.
    if (hi >= received_)
      break;  // waits for more input
    double sum = 0;
    double weights = 0;
    for (int64_t j = lo; j <= hi; ++j) {
      const double weight = weightAt(std::abs(static_cast<double>(j) - d));
      sum += window_[static_cast<size_t>(j - windowStart_)] * weight;
      weights += weight;
    }
    // Dividing by the summed weights keeps a constant signal at its level even where the ends of
    // the input cut the kernel.
    output.push_back(weights == 0 ? 0.0 : sum / weights);
    ++produced_;
  }
  // Drops the input that no later output reaches.
  const double nextD = static_cast<double>(produced_) * step_;
  const int64_t keepFrom = std::min(
      received_, std::max<int64_t>(0, static_cast<int64_t>(std::ceil(nextD - halfWidth_))));
  const int64_t drop = keepFrom - windowStart_;
  // Erasing only when at least half the buffer is stale means an erase moves no more samples than
  // it drops.
  if (drop > 0 && drop * 2 >= static_cast<int64_t>(window_.size())) {
    window_.erase(window_.begin(), window_.begin() + static_cast<ptrdiff_t>(drop));
    windowStart_ = keepFrom;
  }
}

}  // namespace orvane
