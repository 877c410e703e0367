#include "core/src/util/logger.h"

#define ORVANE_APP_EXPORT __attribute__((visibility("default")))

// The one symbol libApp.so exports: the host resolves it with QLibrary and calls it on the
// main thread once the plug-ins are registered.
extern "C" ORVANE_APP_EXPORT int orvaneAppMain() {
  orvane::configureLogging();
  return 0;
}
