/*
 * Makes a factory that wires each new sign-in browser to the runtime and the main window through
 * two callbacks and the runtime's scheduler.
 */
#include "ui/shell/google_browser_factory.h"

#include "core/src/auth/loopback_google_browser.h"
#include "ui/runtime/orvane_runtime.h"
#include "ui/shell/window_host.h"

namespace orvane {

namespace {

// Focus is asked for only after show has finished; if show throws, the focus is not tried and the
// exception goes to whoever awaits the task.
QCoro::Task<void> bringWindowBack(WindowHost& window) {
  auto showing = window.show();
  co_await showing;
  auto focusing = window.focus();
  co_await focusing;
}

}  // namespace

std::function<std::unique_ptr<GoogleAuthBrowser>()> loopbackGoogleBrowsers(OrvaneRuntime& runtime,
                                                                           WindowHost& window) {
  // The returned function keeps plain pointers and owns neither object.
  OrvaneRuntime* owner = &runtime;
  WindowHost* host = &window;
  return [owner, host]() -> std::unique_ptr<GoogleAuthBrowser> {
    return std::make_unique<LoopbackGoogleBrowser>(
        [owner](QString url) { return owner->openUrl(std::move(url)); },
        [host] { return bringWindowBack(*host); }, owner->scheduler());
  };
}

}  // namespace orvane
