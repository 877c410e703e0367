#pragma once

#include <functional>
#include <memory>

namespace orvane {

class GoogleAuthBrowser;
class OrvaneRuntime;
class WindowHost;

// The account facade's browser factory of the running application: each Google sign-in gets a
// new loopback receiver that opens the authorization address with the runtime's openUrl and,
// once the browser came back, shows and focuses the main window (shown even where the window
// manager refuses the focus). The runtime and the window host must outlive every browser.
std::function<std::unique_ptr<GoogleAuthBrowser>()> loopbackGoogleBrowsers(OrvaneRuntime& runtime,
                                                                           WindowHost& window);

}  // namespace orvane
