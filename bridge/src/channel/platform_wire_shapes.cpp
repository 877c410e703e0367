/*
 * Turns maps and single values from the native side into the app, delivery, updater and host
 * types, using the basic wire readers for the fields. Bad input never stops a reader: it ends in
 * none, an empty field or a fixed fallback.
 */
#include "bridge/src/channel/platform_wire_shapes.h"

#include "bridge/src/channel/wire_readers.h"

namespace orvane::wire {

std::optional<ForegroundApp> foregroundAppFromWire(const engine::EncodableValue& value) {
  const auto* map = value.getIf<engine::EncodableMap>();
  if (map == nullptr)
    return std::nullopt;
  return foregroundAppFromMap(*map);
}

// An empty map still gives an app, with no id, an empty name and isConsole false.
ForegroundApp foregroundAppFromMap(const engine::EncodableMap& map) {
  return {readNullableString(map, QStringLiteral("appId")), readString(map, QStringLiteral("name")),
          readBool(map, QStringLiteral("isConsole"))};
}

// The word is taken only from a real string, with no text conversion, so a missing outcome, a
// number and an unknown word all count as a failed delivery.
TextDeliveryResult textDeliveryResultFromWire(const engine::EncodableMap& map) {
  const engine::EncodableValue* outcome = map.find(QStringLiteral("outcome"));
  const auto* word = outcome == nullptr ? nullptr : outcome->getIf<QString>();
  return {word == nullptr
              ? TextDeliveryOutcome::failed
              : fromWireName<TextDeliveryOutcome>(*word).value_or(TextDeliveryOutcome::failed)};
}

UpdaterState updaterStateFromWire(const engine::EncodableMap& map) {
  UpdaterState state;
  state.isConfigured = readBool(map, QStringLiteral("isConfigured"));
  state.canCheckForUpdates = readBool(map, QStringLiteral("canCheckForUpdates"));
  state.availableVersion = readNullableString(map, QStringLiteral("availableVersion"));
  state.skippedVersion = readNullableString(map, QStringLiteral("skippedVersion"));
  state.lastCheck = updateCheckResultFromWire(readNullableString(map, QStringLiteral("lastCheck")));
  // Elements that are not maps are dropped, but a map without versions still becomes a candidate
  // with empty strings.
  for (const engine::EncodableMap& candidate : readMapList(map, QStringLiteral("candidates"))) {
    state.candidates << UpdateCandidate{readString(candidate, QStringLiteral("buildVersion")),
                                        readString(candidate, QStringLiteral("displayVersion")),
                                        readBool(candidate, QStringLiteral("isInstallable")),
                                        readNullableString(candidate, QStringLiteral("channel"))};
  }
  return state;
}

HostKind hostKindFromWire(const engine::EncodableValue& value) {
  const auto* word = value.getIf<QString>();
  return word != nullptr && *word == u"devHost" ? HostKind::devHost : HostKind::shipping;
}

}  // namespace orvane::wire
