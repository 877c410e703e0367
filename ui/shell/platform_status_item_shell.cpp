/*
 * Passes status item updates and removal to the native shell's adapter and repeats the adapter's
 * commands as this object's own signal. The relay is connected once, at construction, while each
 * call looks the adapter up again.
 */
#include "ui/shell/platform_status_item_shell.h"

#include "bridge/src/adapters/platform_app_shell.h"

namespace orvane {

PlatformStatusItemShell::PlatformStatusItemShell(OrvanePlatform& platform) : platform_(platform) {
  // Relayed for as long as the adapter relays: its disposal at quit ends the stream.
  commands_ = connect(&platform_.adapter<PlatformAppShell>(), &PlatformAppShell::command, this,
                      [this](const QString& id) { emit statusItemCommand(id); });
}

PlatformStatusItemShell::~PlatformStatusItemShell() {
  QObject::disconnect(commands_);
}

QCoro::Task<void> PlatformStatusItemShell::statusItemApply(StatusItem item) {
  // `item` is this coroutine's own value, so its texts and menu can be moved out.
  auto applying = platform_.adapter<PlatformAppShell>().statusItemApply(
      std::move(item.symbolName), std::move(item.tooltip), item.recording, item.dark,
      std::move(item.menu));
  co_await applying;
}

QCoro::Task<void> PlatformStatusItemShell::statusItemDestroy() {
  auto destroying = platform_.adapter<PlatformAppShell>().statusItemDestroy();
  co_await destroying;
}

}  // namespace orvane
