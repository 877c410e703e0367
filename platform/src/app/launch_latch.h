#pragma once

#include <functional>
#include <optional>

namespace orvane::platform {

// A fact of this launch, fixed by whoever asks first: the first sample reads it, every later
// one answers the same.
class LaunchLatch {
 public:
  explicit LaunchLatch(std::function<bool()> read) : read_(std::move(read)) {}

  bool sample() {
    if (!value_)
      value_ = read_();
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
