#pragma once

#include <functional>
#include <memory>

#include "ui/kit/state/app_context.h"

namespace orvane {

class GoogleAuthBrowser;
class OrvaneRuntime;

// The application's context over the runtime: the screens' coordinator over its business graph
// and the account facade over its session manager, whose Google sign-ins each get a browser
// from `browsers`; the runtime's updater, when it has one, unless `hosts` gives another. The
// runtime must outlive the context.
std::unique_ptr<AppContext> makeAppContext(
    OrvaneRuntime& runtime, std::function<std::unique_ptr<GoogleAuthBrowser>()> browsers,
    AppContext::Hosts hosts = {});

}  // namespace orvane
