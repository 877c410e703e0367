#pragma once

#include <functional>

#include "engine/src/engine_export.h"

namespace orvane::engine {

// Queues work for the main thread's event loop (the thread of the QCoreApplication) from any
// thread. The work runs later, never inside this call, in the order it was queued. Exceptions
// thrown by the work are caught and logged: none may cross the event loop.
ORVANE_ENGINE_EXPORT void postToMainThread(std::function<void()> work);

ORVANE_ENGINE_EXPORT bool isMainThread();

}  // namespace orvane::engine
