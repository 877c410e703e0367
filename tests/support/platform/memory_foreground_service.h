#pragma once

#include "platform/src/os/foreground_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// The application in front, set by hand.
class MemoryForegroundService final : public ForegroundService, public InMemoryStandIn {
  Q_OBJECT

 public:
  using ForegroundService::ForegroundService;

  std::optional<ForegroundApplication> frontmost() const override { return front_; }
  void start() override { started = true; }

  // Brings `application` to the front (none: no application) and reports it once started.
  void activate(const std::optional<ForegroundApplication>& application) {
    front_ = application;
    if (started)
      emit changed(application);
  }

  bool started = false;

 private:
  std::optional<ForegroundApplication> front_;
};

}  // namespace orvane::platform
