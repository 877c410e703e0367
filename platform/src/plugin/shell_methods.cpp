/*
 * Handlers for the updater, the status item, the application menu, the interface language and the
 * window state. Operations that may be refused by their service run inside respondUpdater or
 * respondAppShell, which answer {} on success and turn an exception into one fixed error code.
 * Argument checks come before these wrappers, so the service is not called for a malformed
 * request. Queries answer with the service's value directly.
 */
#include "platform/src/plugin/method_handlers.h"

#include "platform/src/app/process_launch_state.h"

namespace orvane::platform::methods {

namespace {

using engine::EncodableMap;

// Runs an updater operation and answers {}; every failure is "updater_failed".
template <typename Operation>
void respondUpdater(PluginServices& services, const engine::MethodResult& result,
                    Operation operation) {
  // The adapter is fetched inside the try block too, so an exception from the lookup is answered
  // like one from the operation. UpdaterNotConfigured has to be caught before the catch-all, which
  // would otherwise take it and answer with the wrapped text instead of this explanation.
  try {
    operation(services.updaterAdapter());
  } catch (const UpdaterNotConfigured&) {
    refuse(result, channel_code::updaterFailed,
           QStringLiteral("the updater is not configured: the build information declares no "
                          "update feed address (LumethUpdateFeedURL)"));
    return;
  } catch (...) {
    refuse(
        result, channel_code::updaterFailed,
        OrvaneChannelError::wrap(std::current_exception(), channel_code::updaterFailed).message());
    return;
  }
  answerEmpty(result);
}

// Runs an application-shell operation and answers {}; every failure is "invalid_argument".
template <typename Body>
void respondAppShell(const engine::MethodResult& result, Body body) {
  try {
    body();
  } catch (const AppShellError& refused) {
    // An AppShellError supplies its own message; anything else goes through wrap() to obtain a
    // text. Both paths return, so the {} answer at the end is given only after the body finished
    // normally.
    refuse(result, channel_code::invalidArgument, refused.message());
    return;
  } catch (...) {
    refuse(result, channel_code::invalidArgument,
           OrvaneChannelError::wrap(std::current_exception(), channel_code::invalidArgument)
               .message());
    return;
  }
  answerEmpty(result);
}

}  // namespace

void updaterState(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  // Does not use respondUpdater, since that wrapper can answer only {} and this call has a value
  // to return.
  result.success(services.updaterAdapter().wire());
}

void updaterCheckNow(PluginServices& services, const OrvaneArgs& args,
                     const engine::MethodResult& result) {
  // A request without the flag counts as started by the user: {} leads to checkNow(true). An
  // automatic check has to send false explicitly.
  const bool userInitiated = args.boolValue(QStringLiteral("userInitiated")).value_or(true);
  respondUpdater(services, result,
                 [userInitiated](UpdaterService& updater) { updater.checkNow(userInitiated); });
}

void updaterChannelDidChange(PluginServices& services, const OrvaneArgs& args,
                             const engine::MethodResult& result) {
  // There is no default here, unlike userInitiated above: a guessed value would report a channel
  // the caller never named.
  const std::optional<bool> beta = args.boolValue(QStringLiteral("betaEnabled"));
  if (!beta) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("betaEnabled is required"));
    return;
  }
  respondUpdater(services, result,
                 [enabled = *beta](UpdaterService& updater) { updater.channelDidChange(enabled); });
}

void statusItemApply(PluginServices& services, const OrvaneArgs& args,
                     const engine::MethodResult& result) {
  const std::optional<QString> symbol = args.requiredString(QStringLiteral("symbolName"));
  if (!symbol) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("symbolName is required"));
    return;
  }
  const QString menuKey = QStringLiteral("menu");
  const engine::EncodableValue* menu = args.value(menuKey);
  // A request without a menu is allowed; only a menu that is found and is not a list is refused.
  // The check has to look at the raw value, because mapList returns just the maps and would not
  // show what was sent.
  if (menu != nullptr && !menu->isList()) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("menu must be a list"));
    return;
  }
  StatusItemRequest request;
  request.symbolName = *symbol;
  // A missing tooltip stays none, so the service can tell it from a text that was sent, whereas
  // the two flags below fall back to false.
  request.tooltip = args.string(QStringLiteral("tooltip"));
  request.recording = args.boolValue(QStringLiteral("recording")).value_or(false);
  request.dark = args.boolValue(QStringLiteral("dark")).value_or(false);
  // The number of items is not compared with the list as settingsWrite does, so items that are not
  // maps are dropped: a menu of [{...}, 3] reaches the service with 1 item.
  request.menu = args.mapList(menuKey);
  // Capturing the request by reference works because respondAppShell runs the body before it
  // returns, while the local is still alive.
  respondAppShell(result, [&] { services.appShellAdapter().statusItemApply(request); });
}

void statusItemDestroy(PluginServices& services, const OrvaneArgs&,
                       const engine::MethodResult& result) {
  services.appShellAdapter().statusItemDestroy();
  answerEmpty(result);
}

void appMenuApply(PluginServices& services, const OrvaneArgs& args,
                  const engine::MethodResult& result) {
  const engine::EncodableValue* items = args.value(QStringLiteral("items"));
  const auto* map = items == nullptr ? nullptr : items->getIf<EncodableMap>();
  // A missing key, a value of another type and an empty map all end in the same refusal. The null
  // test has to come first, since isEmpty() goes through the pointer.
  if (map == nullptr || map->isEmpty()) {
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("items must be a non-empty map of strings"));
    return;
  }
  // The map is still owned by the arguments and is only borrowed here, so it must not be kept by
  // pointer beyond this call.
  services.appShellAdapter().appMenuApply(*map);
  answerEmpty(result);
}

void setNativeUiLanguage(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result) {
  const std::optional<QString> language = args.requiredString(QStringLiteral("language"));
  if (!language) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("language is required"));
    return;
  }
  respondAppShell(result, [&] { services.appShellAdapter().setNativeUiLanguage(*language); });
}

void windowChromeState(PluginServices& services, const OrvaneArgs&,
                       const engine::MethodResult& result) {
  // What the host program recorded when it restored the main window's frame; the shell
  // service's own answer only when the host recorded nothing.
  const std::optional<bool> recorded = process_launch::mainFrameRestored();
  // The choice depends on whether something was recorded, not on its value: a recorded false is
  // answered as false without asking the shell service. Using value_or here would call
  // hasRestoredMainFrame() every time, because its argument is evaluated first.
  result.success(
      EncodableMap{{QStringLiteral("hasRestoredMainFrame"),
                    recorded ? *recorded : services.appShellAdapter().hasRestoredMainFrame()}});
}

}  // namespace orvane::platform::methods
