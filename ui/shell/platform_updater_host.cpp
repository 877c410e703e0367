/*
 * Passes reading, checking and channel changes to the native updater's adapter, looked up at each
 * call, and repeats its change signal as this host's own. The relay is connected once, at
 * construction.
 */
#include "ui/shell/platform_updater_host.h"

#include "bridge/src/adapters/platform_updater.h"

namespace orvane {

PlatformUpdaterHost::PlatformUpdaterHost(OrvanePlatform& platform, QObject* parent)
    : UpdaterHost(parent), platform_(platform) {
  // The adapter relays the native announcements; the connection ends with it.
  connect(&platform_.adapter<PlatformUpdater>(), &PlatformUpdater::changed, this,
          &UpdaterHost::changed);
}

QCoro::Task<UpdaterState> PlatformUpdaterHost::read() {
  auto reading = platform_.adapter<PlatformUpdater>().read();
  co_return co_await reading;
}

// The argument is dropped: the adapter's check takes none, so both values start the same check.
QCoro::Task<void> PlatformUpdaterHost::checkNow(bool) {
  auto checking = platform_.adapter<PlatformUpdater>().checkNow();
  co_await checking;
}

QCoro::Task<void> PlatformUpdaterHost::channelDidChange(bool betaEnabled) {
  auto telling = platform_.adapter<PlatformUpdater>().channelDidChange(betaEnabled);
  co_await telling;
}

}  // namespace orvane
