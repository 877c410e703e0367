#pragma once

#include <QtGlobal>

namespace orvane {

// Lets only the latest of overlapping writes change a view: each write takes a ticket, and its
// outcome applies only while the ticket is still the newest.
class LatestWriteGuard {
 public:
  quint64 begin() { return ++counter_; }
  bool isLatest(quint64 ticket) const { return ticket == counter_; }

 private:
  quint64 counter_ = 0;
};

}  // namespace orvane
