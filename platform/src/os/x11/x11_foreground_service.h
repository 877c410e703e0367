#pragma once

#include <memory>

#include "platform/src/os/foreground_service.h"

namespace orvane::platform {

class X11Display;

// The application of the window that _NET_ACTIVE_WINDOW names. Every change of that property on
// the root window is reported, also when it names the same window again.
class X11ForegroundService final : public ForegroundService {
  Q_OBJECT

 public:
  explicit X11ForegroundService(std::shared_ptr<X11Display> display, QObject* parent = nullptr);

  std::optional<ForegroundApplication> frontmost() const override;
  // Starting twice listens once.
  void start() override;

 private:
  std::shared_ptr<X11Display> display_;
  bool started_ = false;
};

}  // namespace orvane::platform
