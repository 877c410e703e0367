/*
 * Opens a short-lived connection for each question, so the answer reflects the server at that
 * moment and no state is kept between calls.
 */
#include "platform/src/os/x11/x11_input_monitoring_access.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <memory>

namespace orvane::platform {
namespace {

constexpr int kRequiredMajor = 2;
constexpr int kRequiredMinor = 1;

// Closes the connection on every return path; unique_ptr does not call it for a null display.
struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

}  // namespace

bool X11InputMonitoringAccess::isGranted() const {
  const std::unique_ptr<Display, DisplayCloser> display(
      XOpenDisplay(displayName_.isEmpty() ? nullptr : displayName_.constData()));
  if (!display)
    return false;
  int opcode = 0;
  int event = 0;
  int error = 0;
  if (!XQueryExtension(display.get(), "XInputExtension", &opcode, &event, &error))
    return false;
  // The server answers the highest version it supports up to the one asked for.
  int major = kRequiredMajor;
  int minor = kRequiredMinor;
  if (XIQueryVersion(display.get(), &major, &minor) != Success)
    return false;
  // The minor number counts only when the majors are equal: 2.0 fails, 2.1 passes.
  return major > kRequiredMajor || (major == kRequiredMajor && minor >= kRequiredMinor);
}

}  // namespace orvane::platform
