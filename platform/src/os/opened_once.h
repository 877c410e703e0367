#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace orvane::platform {

// A getter that calls `open` the first time it is called and gives that result (none included)
// every time after: the services that need one connection to the system share it this way,
// opened only once one of them is made.
template <typename T>
std::function<std::shared_ptr<T>()> openedOnce(std::function<std::shared_ptr<T>()> open) {
  struct Slot {
    std::function<std::shared_ptr<T>()> open;
    std::shared_ptr<T> opened;
  };
  auto slot = std::make_shared<Slot>(Slot{std::move(open), nullptr});
  return [slot] {
    if (slot->open) {
      slot->opened = slot->open();
      slot->open = nullptr;
    }
    return slot->opened;
  };
}

}  // namespace orvane::platform
