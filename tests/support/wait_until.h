#pragma once

#include <QCoroTask>
#include <functional>

namespace orvane::test {

// Lets the event loop run until `condition` holds, checking it after every pass. Waits on
// the condition, never on time: the 10 s real-time guard only turns a hang into a failure.
QCoro::Task<void> waitUntil(std::function<bool()> condition);

}  // namespace orvane::test
