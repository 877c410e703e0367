/*
 * Handles the method calls about hotkeys, which fall into two groups. Apply, clear, start and stop
 * capture go to the legacy service, which may be absent; reading, setting and resetting bindings,
 * preset options, and begin and end capture go to the native shortcut adapter. Health draws on
 * whichever service is there. Handlers that need an intent check it with intentOf() and refuse
 * before they reach the adapter.
 */
#include "platform/src/plugin/method_handlers.h"

namespace orvane::platform::methods {

namespace {

using engine::EncodableMap;

// The intent named exactly by "intent", or none.
std::optional<QString> intentOf(const OrvaneArgs& args) {
  const std::optional<QString> intent = args.string(QStringLiteral("intent"));
  // The comparison is case-sensitive; a missing intent and an unknown one both end as none, and
  // callers refuse the two alike.
  if (intent && (*intent == u"voiceInput" || *intent == u"meeting" || *intent == u"quickCapture"))
    return intent;
  return std::nullopt;
}

void refuseIntent(const engine::MethodResult& result) {
  refuse(result, channel_code::invalidArgument, QStringLiteral("unknown intent"));
}

// A missing intent or key becomes an empty string here instead of dropping the entry, so apply()
// still receives one request for each binding sent.
OrvaneBindingRequest bindingRequestOf(const EncodableMap& map) {
  const OrvaneArgs entry(map);
  return {entry.string(QStringLiteral("intent")).value_or(QString()),
          entry.string(QStringLiteral("key")).value_or(QString()),
          entry.stringListStrict(QStringLiteral("modifiers"))};
}

}  // namespace

void hotkeyApply(PluginServices& services, const OrvaneArgs& args,
                 const engine::MethodResult& result) {
  LegacyHotkeyService* hotkeys = services.hotkeys();
  // Applying cannot be answered without the service, so this is an error, whereas clearing or
  // capturing without it is answered as done.
  if (hotkeys == nullptr) {
    refuse(result, channel_code::hotkeyFailed, QStringLiteral("hotkey service unavailable"));
    return;
  }
  QList<OrvaneBindingRequest> requests;
  for (const EncodableMap& map : args.mapList(QStringLiteral("bindings")))
    requests << bindingRequestOf(map);
  engine::EncodableList results;
  for (EncodableMap& map : hotkeys->apply(requests))
    results.emplace_back(std::move(map));
  result.success(EncodableMap{{QStringLiteral("results"), std::move(results)}});
}

void hotkeyClear(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  // Without the service there is no table to clear, and the call still succeeds. With it, the
  // empty table goes in first, so the monitor sync and the health check that follow run against
  // the cleared table.
  if (LegacyHotkeyService* hotkeys = services.hotkeys()) {
    hotkeys->installEmptyTable();
    hotkeys->syncMonitor();
    hotkeys->emitHealthIfChanged();
  }
  answerEmpty(result);
}

void hotkeyHealth(PluginServices& services, const OrvaneArgs&, const engine::MethodResult& result) {
  // The native service takes precedence if it already exists; this query asks only for an existing
  // one. The legacy service comes next, and with neither, all three intents are reported as false.
  if (NativeShortcutService* native = services.existingNativeShortcuts()) {
    result.success(native->health());
  } else if (LegacyHotkeyService* hotkeys = services.hotkeys()) {
    result.success(hotkeys->health());
  } else {
    result.success(EncodableMap{{QStringLiteral("voiceInput"), false},
                                {QStringLiteral("meeting"), false},
                                {QStringLiteral("quickCapture"), false}});
  }
}

void hotkeyStartCapture(PluginServices& services, const OrvaneArgs&,
                        const engine::MethodResult& result) {
  // This capture belongs to the legacy service and takes no intent; hotkeyBeginCapture is its
  // counterpart on the native adapter. An absent service is passed over silently.
  if (LegacyHotkeyService* hotkeys = services.hotkeys())
    hotkeys->startCapture();
  answerEmpty(result);
}

void hotkeyStopCapture(PluginServices& services, const OrvaneArgs&,
                       const engine::MethodResult& result) {
  if (LegacyHotkeyService* hotkeys = services.hotkeys()) {
    hotkeys->stopCapture();
    // Synced after the capture has ended, so the monitor is brought in line with the state without
    // a capture.
    hotkeys->syncMonitor();
  }
  answerEmpty(result);
}

void hotkeyLabelForKey(PluginServices& services, const OrvaneArgs& args,
                       const engine::MethodResult& result) {
  const std::optional<QString> key = args.requiredString(QStringLiteral("key"));
  if (!key) {
    refuse(result, channel_code::invalidArgument, QStringLiteral("key is required"));
    return;
  }
  // The label comes from the key label service, so this works without either hotkey service.
  result.success(EncodableMap{{QStringLiteral("label"), services.keyLabels().label(*key)}});
}

void hotkeyOwnership(PluginServices&, const OrvaneArgs&, const engine::MethodResult& result) {
  // A fixed answer that depends on no service and no stored state.
  result.success(EncodableMap{{QStringLiteral("owner"), "native"}});
}

void hotkeyReadBindings(PluginServices& services, const OrvaneArgs&,
                        const engine::MethodResult& result) {
  result.success(services.nativeShortcutAdapter().state());
}

void hotkeySetChordRef(PluginServices& services, const OrvaneArgs& args,
                       const engine::MethodResult& result) {
  const std::optional<QString> intent = intentOf(args);
  if (!intent) {
    refuseIntent(result);
    return;
  }
  // Present with null means the user unbound the intent, so `has` (which treats null as
  // absent) cannot tell the cases apart.
  const QString refKey = QStringLiteral("ref");
  if (!args.map().contains(refKey)) {
    refuse(result, channel_code::invalidArgument,
           QStringLiteral("ref must be present (null means the user unbound this intent)"));
    return;
  }
  const std::optional<QString> ref = args.string(refKey);
  // The adapter's own answer goes back to the caller, so this handler adds no second confirmation.
  result.success(services.nativeShortcutAdapter().setChordRef(*intent, ref));
}

void hotkeyPresetOptions(PluginServices& services, const OrvaneArgs& args,
                         const engine::MethodResult& result) {
  const std::optional<QString> intent = intentOf(args);
  if (!intent) {
    refuseIntent(result);
    return;
  }
  // The options are wrapped in a map under one key, unlike the binding calls, which return the
  // adapter's answer as it is.
  result.success(EncodableMap{
      {QStringLiteral("options"), services.nativeShortcutAdapter().presetOptions(*intent)}});
}

void hotkeyResetBindings(PluginServices& services, const OrvaneArgs&,
                         const engine::MethodResult& result) {
  result.success(services.nativeShortcutAdapter().resetBindings());
}

void hotkeyBeginCapture(PluginServices& services, const OrvaneArgs& args,
                        const engine::MethodResult& result) {
  const std::optional<QString> intent = intentOf(args);
  if (!intent) {
    refuseIntent(result);
    return;
  }
  // beginCapture() yields nothing to report here; the empty answer only tells the caller that the
  // request was passed on.
  services.nativeShortcutAdapter().beginCapture(*intent);
  answerEmpty(result);
}

void hotkeyEndCapture(PluginServices& services, const OrvaneArgs&,
                      const engine::MethodResult& result) {
  services.nativeShortcutAdapter().endCapture(true);
  answerEmpty(result);
}

}  // namespace orvane::platform::methods
