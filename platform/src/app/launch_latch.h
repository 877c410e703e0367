#pragma once

#include <functional>
#include <optional>

namespace orvane::platform {

// A fact of this launch, fixed by whoever asks first: the first sample reads it, every later
// one answers the same.
class LaunchLatch {
 public:
  explicit LaunchLatch(std::function<bool()> read = {}) : read_(std::move(read)) {}

  bool sample() { return sample(read_); }
  // The same, reading through `read` when this is the first sample.
  bool sample(const std::function<bool()>& read) {
    if (!value_)
      value_ = read();
    return *value_;
  }
  // Sets the latch unless it is set already.
  void record(bool value) {
    if (!value_)
      value_ = value;
  }
  const std::optional<bool>& value() const { return value_; }
  void reset() { value_.reset(); }

 private:
  std::function<bool()> read_;
  std::optional<bool> value_;
};

}  // namespace orvane::platform
