#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orvane {

// Brings a mono signal to 16,000 Hz with a windowed-sinc kernel (Blackman window, 16 zero
// crossings either side at the lower of the two rates), tabulated at 128 steps per input
// sample and normalised per output sample.
//
// The streaming form takes the input in pieces of any size and gives each output sample as
// soon as the inputs it depends on have arrived; it holds only the kernel's span of input,
// and its output is identical to resample() over the whole signal.
class AudioResampler {
 public:
  static constexpr int64_t kOutputRate = 16000;

  // The whole signal at once. Throws InvalidArgumentException when inputRate <= 0.
  static std::vector<double> resample(std::span<const double> samples, int64_t inputRate);

  // For an input of `inputLength` samples at `inputRate` (> 0, else InvalidArgumentException).
  AudioResampler(int64_t inputRate, int64_t inputLength);

  // inputLength × 16,000 ÷ inputRate, rounded down.
  int64_t outputLength() const { return outputLength_; }
  // Appends the next input samples (never more than inputLength in all) and appends to
  // `output` every output sample that became complete.
  void push(std::span<const double> input, std::vector<double>& output);

 private:
  double weightAt(double distance) const;
  void produce(std::vector<double>& output);

  int64_t inputRate_;
  int64_t inputLength_;
  int64_t outputLength_;
  double step_ = 1;       // input samples per output sample
  double halfWidth_ = 0;  // of the kernel, in input samples
  std::vector<double> table_;

  std::vector<double> window_;  // the input from absolute index windowStart_ on
  int64_t windowStart_ = 0;
  int64_t received_ = 0;
  int64_t produced_ = 0;
};

}  // namespace orvane
