/*
 * Assembles the application context from a runtime. The coordinator API and the account session
 * are created here and owned by the context; the other services are borrowed from the runtime.
 * Callbacks for links and files lead back to the runtime through a plain pointer, so they may run
 * only while it exists.
 */
#include "ui/runtime/runtime_app_context.h"

#include "core/src/auth/google_auth_browser.h"
#include "speech/src/native_zeph_speech_recognizer.h"
#include "ui/features/account/session_manager_account_session.h"
#include "ui/runtime/orvane_coordinator_api.h"
#include "ui/runtime/orvane_runtime.h"

namespace orvane {

std::unique_ptr<AppContext> makeAppContext(
    OrvaneRuntime& runtime, std::function<std::unique_ptr<GoogleAuthBrowser>()> browsers,
    AppContext::Hosts hosts) {
  // Made before the services, which refer to both objects. Moving `owned` into the context later
  // moves only the unique_ptrs; the objects stay where they are on the heap, so those references
  // remain valid.
  AppContext::Owned owned{std::make_unique<OrvaneCoordinatorApi>(runtime.graph()),
                          std::make_unique<SessionManagerAccountSession>(runtime.sessionManager(),
                                                                         std::move(browsers))};
  // `hosts` is a by-value copy, so filling in the updater does not touch the caller's. It can
  // still be null afterwards if the runtime has none.
  if (hosts.updater == nullptr)
    hosts.updater = runtime.updater();
  OrvaneRuntime* owner = &runtime;
  AppContext::Services services{*owned.coordinator,
                                runtime.settings(),
                                runtime.uiLanguage(),
                                runtime.systemInfo(),
                                runtime.appPaths(),
                                runtime.clock(),
                                runtime.scheduler(),
                                runtime.hotkeys(),
                                *owned.account,
                                &runtime.sessionManager(),
                                runtime.speechRecognizer(),
                                runtime.degraded(),
                                runtime.startupMessage(),
                                [owner](QString url) { return owner->openUrl(std::move(url)); },
                                runtime.hasAppShell()};
  // OrvaneApplication::boot asks for them once the window has painted its first frame.
  services.providersAfterFirstFrame = true;
  services.files = {[owner](QString path) { return owner->revealInFileManager(std::move(path)); },
                    [owner](QString name, QString text) {
                      return owner->saveTextFile(std::move(name), std::move(text));
                    }};
  return std::make_unique<AppContext>(std::move(services), hosts,
                                      AppLocale::fromQLocale(QLocale::system()), std::move(owned));
}

}  // namespace orvane
