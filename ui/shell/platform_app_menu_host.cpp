/*
 * Hands the menu titles and the interface language to the native shell's adapter, looked up at
 * each call, and finishes when the adapter's task does.
 */
#include "ui/shell/platform_app_menu_host.h"

#include "bridge/src/adapters/platform_app_shell.h"

namespace orvane {

QCoro::Task<void> PlatformAppMenuHost::apply(AppMenuTitles titles) {
  auto applying = platform_.adapter<PlatformAppShell>().appMenuApply(std::move(titles));
  co_await applying;
}

QCoro::Task<void> PlatformAppMenuHost::setNativeUiLanguage(NativeUiLanguage language) {
  auto setting = platform_.adapter<PlatformAppShell>().setNativeUiLanguage(language);
  co_await setting;
}

}  // namespace orvane
