/*
 * Keeps a map from intent to reference and builds its answers from it: state() gives the full
 * snapshot with health() inside, and the calls that change something return or emit a snapshot
 * taken after the change. Apart from the const queries, calls are logged in `calls` before they
 * act, so tests can check their order.
 */
#include "tests/support/platform/memory_native_shortcut_service.h"

#include "platform/src/channel/orvane_display_token_wire.h"

namespace orvane::platform {

namespace {

using engine::EncodableMap;
using engine::EncodableValue;

// state(), health() and resetBindings() walk this list, so an intent outside it gets no entry in
// their maps.
const QStringList kIntents{QStringLiteral("voiceInput"), QStringLiteral("meeting"),
                           QStringLiteral("quickCapture")};

}  // namespace

EncodableMap MemoryNativeShortcutService::state() const {
  EncodableMap bindings;
  for (const QString& intent : kIntents) {
    const auto found = bound.find(intent);
    const bool isBound = found != bound.end();
    engine::EncodableList tokens;
    if (isBound)
      tokens.emplace_back(display_token_wire::literal(found->second));
    // An unbound intent still gets an entry, with an empty value as its ref, no display tokens and
    // the diagnostic "off".
    bindings.insert(
        intent,
        EncodableMap{
            {QStringLiteral("ref"), isBound ? EncodableValue(found->second) : EncodableValue()},
            {QStringLiteral("trigger"), "toggle"},
            {QStringLiteral("displayTokens"), tokens},
            {QStringLiteral("diagnostic"), isBound ? EncodableValue(found->second) : "off"}});
  }
  return {{QStringLiteral("owner"), "native"},
          {QStringLiteral("bindings"), bindings},
          {QStringLiteral("health"), health()},
          {QStringLiteral("reason"), bound.empty() ? "noBindings" : "ok"},
          {QStringLiteral("origin"), "seeded"},
          {QStringLiteral("killSwitchEnabled"), false},
          {QStringLiteral("tapDisabledThisRun"), shiftHeldAtLaunch},
          {QStringLiteral("capturingIntent"),
           capturingIntent ? EncodableValue(*capturingIntent) : EncodableValue()},
          {QStringLiteral("inputMonitoringRequired"), inputMonitoringRequired()}};
}

EncodableMap MemoryNativeShortcutService::health() const {
  EncodableMap health;
  for (const QString& intent : kIntents)
    health.insert(intent, bound.count(intent) > 0);
  return health;
}

EncodableMap MemoryNativeShortcutService::setChordRef(const QString& intent,
                                                      const std::optional<QString>& ref) {
  // Logged before the reference is checked, so rejected calls show too. Clearing the meeting
  // intent gives "setChordRef:meeting:none".
  calls << QStringLiteral("setChordRef:%1:%2").arg(intent, ref.value_or(QStringLiteral("none")));
  if (!ref) {
    bound.erase(intent);
  } else if (ref->startsWith(u"preset:") || ref->startsWith(u"chord:")) {
    bound[intent] = *ref;
  } else {
    // A rejected reference leaves the earlier binding in place, and the returned state still shows
    // it.
    return {{QStringLiteral("status"), "rejected"},
            {QStringLiteral("error"), "staleRef"},
            {QStringLiteral("state"), state()}};
  }
  return {{QStringLiteral("status"), "applied"}, {QStringLiteral("state"), state()}};
}

engine::EncodableList MemoryNativeShortcutService::presetOptions(const QString& intent) {
  calls << QStringLiteral("presetOptions:") + intent;
  // The single option is derived from the intent: for "meeting" it is "preset:meeting". It is
  // current only when exactly that reference is bound, so a "chord:" binding gives isCurrent
  // false.
  const QString ref = QStringLiteral("preset:") + intent;
  const auto found = bound.find(intent);
  return {EncodableMap{
      {QStringLiteral("ref"), ref},
      {QStringLiteral("displayTokens"), engine::EncodableList{display_token_wire::literal(ref)}},
      {QStringLiteral("diagnostic"), ref},
      {QStringLiteral("isCurrent"), found != bound.end() && found->second == ref}}};
}

EncodableMap MemoryNativeShortcutService::resetBindings() {
  calls << QStringLiteral("resetBindings");
  // Clearing first also drops intents outside kIntents, which the loop below would not overwrite.
  bound.clear();
  for (const QString& intent : kIntents)
    bound[intent] = QStringLiteral("preset:") + intent;
  return {{QStringLiteral("state"), state()}};
}

void MemoryNativeShortcutService::beginCapture(const QString& intent) {
  calls << QStringLiteral("beginCapture:") + intent;
  capturingIntent = intent;
  // Sent after capturingIntent is set, so the state that listeners receive already names the
  // intent.
  emit bindingsChanged(state());
}

void MemoryNativeShortcutService::endCapture(bool emitState) {
  calls << (emitState ? QStringLiteral("endCapture:emit") : QStringLiteral("endCapture:quiet"));
  // The capture ends either way; emitState only decides whether listeners are told.
  capturingIntent.reset();
  if (emitState)
    emit bindingsChanged(state());
}

}  // namespace orvane::platform
