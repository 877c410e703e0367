#pragma once

#include <functional>

namespace orvane {

// The desktop's word on the network. The listener runs on the event loop's thread each time the
// network comes up: reachable beyond this machine after it was not. A desktop that gives no
// such notices never calls it.
class NetworkNotices {
 public:
  virtual ~NetworkNotices() = default;

  // Replaces the listener; an empty one hears nothing more.
  virtual void setOnUp(std::function<void()> up) = 0;
};

}  // namespace orvane
