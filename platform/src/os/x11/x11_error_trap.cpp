/*
 * Ties X errors to a batch of requests by swapping the handler between two syncs.
 */
#include "platform/src/os/x11/x11_error_trap.h"

#include <X11/Xlib.h>

namespace orvane::platform {

namespace {

thread_local int gFirstError = 0;

int recordError(Display*, XErrorEvent* error) {
  if (gFirstError == 0)
    gFirstError = error->error_code;
  return 0;
}

}  // namespace

int x11FirstError(Display* display, const std::function<void()>& requests) {
  // Errors of earlier requests still under way go to the previous handler.
  XSync(display, False);
  gFirstError = 0;
  XErrorHandler previous = XSetErrorHandler(&recordError);
  requests();
  XSync(display, False);
  XSetErrorHandler(previous);
  return gFirstError;
}

}  // namespace orvane::platform
