#include "platform/src/os/x11/x11_foreground_service.h"

#include <QPointer>

#include "platform/src/os/x11/x11_display.h"
#include "platform/src/os/x11/x11_window_facts.h"

// Xlib last: its macros (None, Bool, KeyPress) would clash with names in Qt's headers.
#include <X11/Xlib.h>

namespace orvane::platform {

X11ForegroundService::X11ForegroundService(std::shared_ptr<X11Display> display, QObject* parent)
    : ForegroundService(parent), display_(std::move(display)) {}

std::optional<ForegroundApplication> X11ForegroundService::frontmost() const {
  const std::optional<unsigned long> window = activeWindow(*display_);
  if (!window)
    return std::nullopt;
  const std::optional<X11WindowFacts> facts = readWindowFacts(*display_, *window);
  if (!facts)
    return std::nullopt;
  return foregroundApplicationOf(*facts);
}

void X11ForegroundService::start() {
  if (started_)
    return;
  started_ = true;
  Display* display = display_->handle();
  // Keep whatever else this connection already listens to on the root window.
  XWindowAttributes attributes{};
  const long mask = XGetWindowAttributes(display, display_->root(), &attributes) != 0
                        ? attributes.your_event_mask
                        : NoEventMask;
  XSelectInput(display, display_->root(), mask | PropertyChangeMask);
  XFlush(display);
  const unsigned long activeAtom = display_->atom("_NET_ACTIVE_WINDOW");
  const unsigned long root = display_->root();
  QPointer<X11ForegroundService> self(this);
  display_->addEventHandler([self, activeAtom, root](const XEvent& event) {
    if (self == nullptr || event.type != PropertyNotify || event.xproperty.window != root ||
        event.xproperty.atom != activeAtom)
      return;
    // No de-duplication: each change is one notice, even for the same window.
    emit self->changed(self->frontmost());
  });
  display_->scheduleDispatch();
}

}  // namespace orvane::platform
