/*
 * Sends the state of the native menu-bar item, application menu and interface language over the
 * platform channel, and reads back the window state. Each request packs its arguments into a map,
 * makes one facade call and awaits it, so a channel failure reaches the caller. In the other
 * direction, a subscription made in the constructor turns status-item events into the command
 * signal until dispose() or destruction.
 */
#include "bridge/src/adapters/platform_app_shell.h"

#include "bridge/src/channel/platform_gates.h"
#include "bridge/src/channel/wire_readers.h"

namespace orvane {

namespace {

WindowChromeState chromeStateFromWire(const engine::EncodableMap& answer) {
  return WindowChromeState{wire::readBool(answer, QStringLiteral("hasRestoredMainFrame"))};
}

}  // namespace

PlatformAppShell::PlatformAppShell(OrvanePlatform& platform) : platform_(platform) {
  subscription_ = platform_.onEvent<StatusItemCommandEvent>(
      this, [this](const StatusItemCommandEvent& event) { emit command(event.id); });
}

// After dispose() the connection is already gone; disconnecting it again does nothing but return
// false.
PlatformAppShell::~PlatformAppShell() {
  QObject::disconnect(subscription_);
}

bool PlatformAppShell::isSupportedBy(const PlatformCapabilities& capabilities) {
  return platform_gates::appShell(capabilities);
}

// Each call is made before it is awaited: GCC 12 cannot keep the arrays of literals and
// initializer lists in a coroutine frame.
QCoro::Task<void> PlatformAppShell::statusItemApply(QString symbolName,
                                                    std::optional<QString> tooltip, bool recording,
                                                    bool dark, QList<StatusItemMenuEntry> menu) {
  // The whole menu is sent with each call, in list order, and submenus nest inside their entries;
  // there is no call here that changes a single entry.
  engine::EncodableList entries;
  for (const StatusItemMenuEntry& entry : menu)
    entries.push_back(entry.toWire());
  // The tooltip key is sent even without a tooltip, then with a default-constructed value, so an
  // absent tooltip stays distinct from an empty string.
  engine::EncodableMap arguments{
      {QStringLiteral("symbolName"), symbolName},
      {QStringLiteral("tooltip"),
       tooltip ? engine::EncodableValue(*tooltip) : engine::EncodableValue()},
      {QStringLiteral("recording"), recording},
      {QStringLiteral("dark"), dark},
      {QStringLiteral("menu"), entries}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("statusItemApply"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformAppShell::statusItemDestroy() {
  QCoro::Task<void> call = platform_.invokeVoid(QStringLiteral("statusItemDestroy"));
  co_await std::move(call);
}

QCoro::Task<void> PlatformAppShell::appMenuApply(AppMenuTitles titles) {
  // The titles travel one level down, under "items", not as top-level arguments.
  engine::EncodableMap arguments{{QStringLiteral("items"), titles.toWire()}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("appMenuApply"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<void> PlatformAppShell::setNativeUiLanguage(NativeUiLanguage language) {
  engine::EncodableMap arguments{{QStringLiteral("language"), nativeUiLanguageWire(language)}};
  QCoro::Task<void> call =
      platform_.invokeVoid(QStringLiteral("setNativeUiLanguage"), std::move(arguments));
  co_await std::move(call);
}

QCoro::Task<WindowChromeState> PlatformAppShell::windowChromeState() {
  QCoro::Task<engine::EncodableMap> call = platform_.invokeMap(QStringLiteral("windowChromeState"));
  const engine::EncodableMap answer = co_await std::move(call);
  co_return chromeStateFromWire(answer);
}

// Only the relay ends here. The request methods do not check for it and still reach the facade,
// which the shell holds by reference and which must therefore outlive it.
QCoro::Task<void> PlatformAppShell::dispose() {
  QObject::disconnect(subscription_);
  co_return;
}

}  // namespace orvane
