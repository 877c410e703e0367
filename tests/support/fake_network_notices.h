#pragma once

#include <functional>

#include "core/src/ports/network_notices.h"

namespace orvane::test {

// Network notices the test gives: comeUp() tells the listener that the network came up.
class FakeNetworkNotices final : public NetworkNotices {
 public:
  void setOnUp(std::function<void()> up) override { up_ = std::move(up); }

  void comeUp() {
    if (up_)
      up_();
  }
  bool listened() const { return bool(up_); }

 private:
  std::function<void()> up_;
};

}  // namespace orvane::test
