/*
 * Decodes the native shortcut table: key cap tokens, bindings, the whole table state, preset
 * options, and the results of setting or capturing a chord. Small readers feed larger ones: tokens
 * go into bindings, bindings into the state, and the state into set and capture results. State
 * readers fill gaps with defaults, while tokens, options and capture events that lack a required
 * part are dropped.
 */
#include "bridge/src/channel/shortcut_wire_readers.h"

#include <limits>

#include "bridge/src/channel/wire_readers.h"

namespace orvane::wire {

namespace {

// Needs a real string that names an intent. A missing key, another type and an unknown word all
// give none, so callers cannot tell them apart.
std::optional<ShortcutIntent> intentNamed(const engine::EncodableMap& map, const QString& key) {
  const engine::EncodableValue* value = map.find(key);
  const auto* word = value == nullptr ? nullptr : value->getIf<QString>();
  return word == nullptr ? std::nullopt : fromWireName<ShortcutIntent>(*word);
}

// Goes through the text form, so a missing, null or empty error gives none before any name lookup.
std::optional<NativeShortcutError> errorNamed(const engine::EncodableMap& map) {
  const std::optional<QString> word = readNullableString(map, QStringLiteral("error"));
  return word ? fromWireName<NativeShortcutError>(*word) : std::nullopt;
}

}  // namespace

// Order is kept and unusable elements are skipped, so the result can be shorter than the list: two
// literals, one with empty text, give one token.
QList<KeyCapToken> keyCapTokensFromWire(const engine::EncodableValue& value) {
  QList<KeyCapToken> tokens;
  if (const auto* list = value.getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& element : *list) {
      if (std::optional<KeyCapToken> token = keyCapTokenFromWire(element))
        tokens << *token;
    }
  }
  return tokens;
}

std::optional<KeyCapToken> keyCapTokenFromWire(const engine::EncodableValue& value) {
  const auto* map = value.getIf<engine::EncodableMap>();
  if (map == nullptr)
    return std::nullopt;
  const QString type = readString(*map, QStringLiteral("type"));
  // Shared by the three text kinds, which differ only in the key that holds the text. The key code
  // stays 0 because only unresolved tokens carry one.
  const auto textToken = [map](KeyCapTokenKind kind,
                               const QString& key) -> std::optional<KeyCapToken> {
    const QString text = readString(*map, key);
    if (text.isEmpty())
      return std::nullopt;
    return KeyCapToken{kind, text, 0};
  };
  if (type == u"modifier")
    return textToken(KeyCapTokenKind::modifier, QStringLiteral("modifier"));
  if (type == u"literal")
    return textToken(KeyCapTokenKind::literal, QStringLiteral("text"));
  if (type == u"l10n")
    return textToken(KeyCapTokenKind::l10n, QStringLiteral("key"));
  if (type == u"unresolved") {
    const std::optional<qint64> code = readNullableInt(*map, QStringLiteral("keyCode"));
    // The wire integer has 64 bits but the token holds an int, so the range is tested before the
    // cast. A keyCode of 2147483648 gives no token instead of a wrapped negative code.
    if (!code || *code < std::numeric_limits<int>::min() || *code > std::numeric_limits<int>::max())
      return std::nullopt;
    return KeyCapToken{KeyCapTokenKind::unresolved, QString(), static_cast<int>(*code)};
  }
  return std::nullopt;
}

// An empty map is valid input and gives an unbound toggle binding with no tokens and the
// diagnostic "off". The state reader relies on this for intents the native side left out.
NativeShortcutBinding nativeShortcutBindingFromWire(const engine::EncodableMap& map) {
  NativeShortcutBinding binding;
  binding.ref = readNullableString(map, QStringLiteral("ref"));
  // Only the exact word "hold" selects hold; a missing or unknown trigger means toggle.
  binding.trigger = readString(map, QStringLiteral("trigger")) == u"hold" ? TriggerMode::hold
                                                                          : TriggerMode::toggle;
  binding.displayTokens = keyCapTokensFromWire(map.value(QStringLiteral("displayTokens")));
  binding.diagnostic = readString(map, QStringLiteral("diagnostic"), QStringLiteral("off"));
  return binding;
}

ShortcutBindingOrigin shortcutBindingOriginFromWire(const engine::EncodableValue& value) {
  const auto* word = value.getIf<QString>();
  return word == nullptr
             ? ShortcutBindingOrigin::stored
             : fromWireName<ShortcutBindingOrigin>(*word).value_or(ShortcutBindingOrigin::stored);
}

NativeShortcutState nativeShortcutStateFromWire(const engine::EncodableMap& map) {
  NativeShortcutState state;
  const engine::EncodableMap bindings = asMap(map.value(QStringLiteral("bindings")));
  const engine::EncodableMap health = asMap(map.value(QStringLiteral("health")));
  // Walks the known intents rather than the keys received, so both tables get an entry for each
  // intent and unknown names on the wire are ignored.
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>()) {
    const QString name = toWireName(intent);
    state.bindings[intent] = nativeShortcutBindingFromWire(asMap(bindings.value(name)));
    state.health[intent] = readBool(health, name);
  }
  // The reason sits in the same health map as the per-intent flags. When absent, it is passed on
  // as an empty string.
  const std::optional<QString> reason = readNullableString(health, QStringLiteral("reason"));
  state.healthReason = nativeShortcutHealthReasonFromWire(reason.value_or(QString()));
  state.origin = shortcutBindingOriginFromWire(map.value(QStringLiteral("origin")));
  state.killSwitchEnabled = readBool(map, QStringLiteral("killSwitchEnabled"));
  state.tapDisabledThisRun = readBool(map, QStringLiteral("tapDisabledThisRun"));
  state.inputMonitoringRequired = readBool(map, QStringLiteral("inputMonitoringRequired"));
  state.capturingIntent = intentNamed(map, QStringLiteral("capturingIntent"));
  return state;
}

QList<NativePresetOption> nativePresetOptionsFromWire(const engine::EncodableMap& map) {
  QList<NativePresetOption> options;
  for (const engine::EncodableMap& option : readMapList(map, QStringLiteral("options"))) {
    const QString ref = readString(option, QStringLiteral("ref"));
    // The reference is what identifies an option, so one without it is skipped before its other
    // fields are read.
    if (ref.isEmpty())
      continue;
    options << NativePresetOption{
        ref, keyCapTokensFromWire(option.value(QStringLiteral("displayTokens"))),
        readString(option, QStringLiteral("diagnostic")),
        readBool(option, QStringLiteral("isCurrent"))};
  }
  return options;
}

// The state and tokens are read whether or not the chord was applied, so a refusal also brings the
// table's current state.
NativeSetChordResult nativeSetChordResultFromWire(const engine::EncodableMap& map) {
  NativeSetChordResult result;
  result.applied = readString(map, QStringLiteral("status")) == u"applied";
  result.state = nativeShortcutStateFromWire(asMap(map.value(QStringLiteral("state"))));
  // A refusal always carries an error: a missing or unknown one becomes unsupportedKey. When the
  // chord was applied, an error on the wire is ignored.
  if (!result.applied)
    result.error = errorNamed(map).value_or(NativeShortcutError::unsupportedKey);
  result.displayTokens = keyCapTokensFromWire(map.value(QStringLiteral("displayTokens")));
  return result;
}

// Unknown words and elements that are not strings are skipped one by one: "shift", 3, "shift"
// leaves just shift.
HotkeyModifiers hotkeyModifiersFromWire(const engine::EncodableValue& value) {
  HotkeyModifiers modifiers;
  if (const auto* list = value.getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& element : *list) {
      const auto* word = element.getIf<QString>();
      if (word == nullptr)
        continue;
      if (const std::optional<HotkeyModifier> modifier = fromWireName<HotkeyModifier>(*word))
        modifiers.insert(*modifier);
    }
  }
  return modifiers;
}

HotkeyHealth hotkeyHealthFromMap(const engine::EncodableMap& map) {
  HotkeyHealth health;
  for (const ShortcutIntent intent : wireValues<ShortcutIntent>())
    health[intent] = readBool(map, toWireName(intent));
  return health;
}

// Stricter than the set-chord reader: a capture without a known intent is dropped, since there
// would be no binding to attach it to.
std::optional<NativeCaptureEvent> nativeCaptureOutcomeFromWire(const engine::EncodableMap& map) {
  const QString kind = readString(map, QStringLiteral("kind"));
  if (kind != u"committed" && kind != u"rejected")
    return std::nullopt;
  const std::optional<ShortcutIntent> intent = intentNamed(map, QStringLiteral("intent"));
  if (!intent)
    return std::nullopt;
  if (kind == u"committed") {
    // The reference is only required to be present. It is not copied into the event, whose state
    // already holds the bindings.
    if (!readNullableString(map, QStringLiteral("ref")))
      return std::nullopt;
    return NativeCaptureCommitted{
        *intent, nativeShortcutStateFromWire(asMap(map.value(QStringLiteral("state"))))};
  }
  // No fallback error here: a rejection with a missing or unknown error gives no event at all.
  const std::optional<NativeShortcutError> error = errorNamed(map);
  if (!error)
    return std::nullopt;
  return NativeCaptureRejected{*intent, *error,
                               keyCapTokensFromWire(map.value(QStringLiteral("displayTokens")))};
}

}  // namespace orvane::wire
