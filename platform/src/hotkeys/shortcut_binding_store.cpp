/*
 * Loads and saves the shortcut bindings as one JSON document in the preferences, and rules on
 * which chords may be bound. load parses the text, decodes each intent on its own through
 * decodeBinding and decodeChord, then clears chords claimed twice; one issue flag passed through
 * the decoders settles the reported origin. Stored chords must pass isBindable under the caller's
 * policy, whereas save writes the table as given, so a policy stricter than the one in force at
 * saving can switch bindings off at the next load.
 */
#include "platform/src/hotkeys/shortcut_binding_store.h"

#include <nlohmann/json.hpp>

#include "core/src/util/json_qt.h"
#include "platform/src/keys/physical_key.h"
#include "platform/src/keys/sided_modifier_key.h"
#include "platform/src/os/native_preferences.h"

namespace orvane::platform {
namespace {

using Json = nlohmann::json;
using M = ModifierKey;

constexpr std::int64_t kLargestKeyCode = 65535;
constexpr int kDocumentVersion = 1;

// Each group pairs one exact modifier set with its keys. Lookups are exact too: Command with C is
// in the set, Command and Shift with C is not.
QSet<Chord> buildReservedKeyedChords() {
  struct Group {
    ModifierSet modifiers;
    std::initializer_list<std::int64_t> keyCodes;
  };
  // Key codes: A 0, S 1, D 2, F 3, H 4, Z 6, X 7, C 8, V 9, B 11, Q 12, W 13, E 14, T 17,
  // 3 20, 4 21, 5 23, O 31, U 32, I 34, P 35, K 40, Comma 43, N 45, M 46, Tab 48, Space 49,
  // Delete 51, Escape 53, arrows 123 to 126.
  const Group groups[] = {
      {{M::command}, {0, 1, 6, 7, 8, 9, 11, 12, 13, 17, 31, 32, 34, 35, 45, 46, 3, 4, 43}},
      {{M::command}, {49, 48}},
      {{M::command, M::option}, {49, 53}},
      {{M::command, M::shift}, {20, 21, 23, 6, 12}},
      {{M::option}, {51}},
      {{M::control}, {0, 14, 40, 2, 45, 35}},
      {{M::control}, {123, 124, 125, 126}},
      {{M::control, M::command}, {12, 49}},
  };
  QSet<Chord> chords;
  for (const auto& group : groups) {
    for (const auto keyCode : group.keyCodes)
      chords.insert(Chord::keyed(keyCode, group.modifiers));
  }
  return chords;
}

// ---- decoding -------------------------------------------------------------------------------

const Json* member(const Json& object, const char* name) {
  const auto found = object.find(name);
  return found == object.end() ? nullptr : &*found;
}

// One unreadable or unknown name rejects the whole list, rather than yielding a chord with fewer
// modifiers than were stored. An empty array is valid and gives an empty set.
std::optional<ModifierSet> decodeModifiers(const Json* value) {
  if (!value || !value->is_array())
    return std::nullopt;
  ModifierSet modifiers;
  for (const auto& element : *value) {
    const auto name = jsonText(element);
    const auto modifier = name ? fromWireName<ModifierKey>(*name) : std::nullopt;
    if (!modifier)
      return std::nullopt;
    modifiers.insert(*modifier);
  }
  return modifiers;
}

std::optional<std::int64_t> decodeKeyCode(const Json* value) {
  return value ? jsonInteger(*value) : std::nullopt;
}

// The stored chord, or nothing; `issue` is set unless the chord was stored as null.
std::optional<Chord> decodeChord(const Json* value, const ShortcutPolicy& policy, bool& issue) {
  if (value && value->is_null())
    return std::nullopt;  // the user switched the intent off
  // Stays empty when the kind, or a member that kind needs, is missing or malformed; the end of
  // the function then reports the issue.
  std::optional<Chord> chord;
  const auto kindName = value && value->is_object() ? member(*value, "kind") : nullptr;
  const auto kindText = kindName ? jsonText(*kindName) : std::nullopt;
  const auto kind = kindText ? fromWireName<ChordKind>(*kindText) : std::nullopt;
  if (kind) {
    const auto keyCode = decodeKeyCode(member(*value, "keyCode"));
    const auto modifiers = decodeModifiers(member(*value, "modifiers"));
    switch (*kind) {
      case ChordKind::modifierOnly:
        if (modifiers)
          chord = Chord::modifierOnly(*modifiers);
        break;
      case ChordKind::singleModifier:
        if (keyCode)
          chord = Chord::singleModifier(*keyCode);
        break;
      case ChordKind::modifierCombo:
        if (modifiers)
          chord = Chord::modifierCombo(*modifiers);
        break;
      case ChordKind::keyed:
        if (keyCode && modifiers) {
          chord = Chord::keyed(*keyCode, *modifiers);
          // Fn only ever belongs to Fn with Space; tables written before that rule kept it.
          if (*chord != Chord::fnSpace()) {
            // Stripping must come before isBindable, which refuses Fn on keyed chords other than
            // Fn with Space. Fn and Command with K loads as Command with K and raises no issue by
            // itself; Fn with A is left without modifiers and is refused.
            ModifierSet withoutFn = *modifiers;
            withoutFn.remove(ModifierKey::fn);
            chord = Chord::keyed(*keyCode, withoutFn);
          }
        }
        break;
    }
  }
  if (chord && ShortcutBindingStore::isBindable(*chord, policy))
    return chord;
  issue = true;
  return std::nullopt;
}

ShortcutBinding decodeBinding(ShortcutIntent intent, const Json& bindings,
                              const ShortcutPolicy& policy, bool& issue) {
  // The temporary byte array lives until the end of this expression, which is long enough because
  // member does not keep the name.
  const Json* entry = member(bindings, toWireName(intent).toUtf8().constData());
  if (!entry) {
    // Tables stored before quick capture existed gain Fn with Space.
    if (intent == ShortcutIntent::quickCapture)
      return {Chord::fnSpace(), TriggerMode::toggle};
    // Another intent without an entry loads as switched off with the default trigger.
    issue = true;
    return {};
  }
  if (!entry->is_object()) {
    issue = true;
    return {};
  }
  ShortcutBinding binding;
  const Json* triggerValue = member(*entry, "trigger");
  const auto triggerText = triggerValue ? jsonText(*triggerValue) : std::nullopt;
  // Trigger and chord are judged separately: a bad trigger falls back to toggle and the chord is
  // still decoded.
  if (const auto trigger = triggerText ? fromWireName<TriggerMode>(*triggerText) : std::nullopt)
    binding.trigger = *trigger;
  else
    issue = true;
  binding.chord = decodeChord(member(*entry, "chord"), policy, issue);
  return binding;
}

// ---- encoding -------------------------------------------------------------------------------

Json encodeModifiers(ModifierSet modifiers) {
  Json names = Json::array();
  for (const auto modifier : modifiers.toList())
    names.push_back(toWireName(modifier));
  return names;
}

// Writes just the members that decodeChord demands for the same kind; the two switches must change
// together.
Json encodeChord(const Chord& chord) {
  Json object = Json::object();
  object["kind"] = toWireName(chord.kind());
  switch (chord.kind()) {
    case ChordKind::modifierOnly:
    case ChordKind::modifierCombo:
      object["modifiers"] = encodeModifiers(chord.modifiers());
      break;
    case ChordKind::singleModifier:
      object["keyCode"] = chord.keyCode();
      break;
    case ChordKind::keyed:
      object["keyCode"] = chord.keyCode();
      object["modifiers"] = encodeModifiers(chord.modifiers());
      break;
  }
  return object;
}

}  // namespace

const QString ShortcutBindingStore::defaultsKey = QStringLiteral("lumeth.shortcuts.bindings.v1");
const QString ShortcutBindingStore::corruptBackupKey =
    QStringLiteral("lumeth.shortcuts.bindings.backup.v1");
const QString ShortcutBindingStore::tapKillSwitchKey =
    QStringLiteral("lumeth.shortcuts.disable-tap");

ShortcutBindingStore::LoadResult ShortcutBindingStore::load(NativePreferences& preferences,
                                                            const ShortcutPolicy& policy) {
  const auto stored = preferences.value(defaultsKey);
  // A value that is not a string counts as absent: no backup is made, and the origin is seeded.
  if (!stored || !stored->isString())
    return {BindingTable::fnPreset(), BindingTableOrigin::seeded};

  const QString& text = stored->toString();
  // With exceptions off, a syntax error gives a discarded value. That is not an object, so it
  // takes the corruption path below.
  const Json document = Json::parse(text.toStdString(), nullptr, /*allow_exceptions=*/false);
  const Json* bindings = document.is_object() ? member(document, "bindings") : nullptr;
  if (!bindings || !bindings->is_object()) {
    preferences.setValue(corruptBackupKey, text);
    return {BindingTable::fnPreset(), BindingTableOrigin::recoveredFromCorruption};
  }

  bool issue = false;
  BindingTable table;
  for (const auto intent : wireValues<ShortcutIntent>())
    table[intent] = decodeBinding(intent, *bindings, policy, issue);

  // A chord claimed twice stays with the first of voice input, meeting and quick capture. If an
  // older table has Fn with Space on voice input and no quick capture entry, decodeBinding gives
  // quick capture the same chord and the check below takes it away again.
  if (table.voiceInput.chord && table.meeting.chord == table.voiceInput.chord) {
    table.meeting.chord.reset();
    issue = true;
  }
  // Testing quick first keeps two switched-off intents from counting as a clash, since two empty
  // optionals compare equal.
  const auto& quick = table.quickCapture.chord;
  if (quick && (quick == table.voiceInput.chord || quick == table.meeting.chord)) {
    table.quickCapture.chord.reset();
    issue = true;
  }
  return {table, issue ? BindingTableOrigin::storedWithIssues : BindingTableOrigin::stored};
}

void ShortcutBindingStore::save(const BindingTable& table, NativePreferences& preferences) {
  // nlohmann::json keeps object members sorted by name, the order the document is written in.
  Json bindings = Json::object();
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const ShortcutBinding& binding = table[intent];
    Json entry = Json::object();
    // A default Json is null, which decodeChord reads as switched off on purpose. Leaving the
    // member out would be reported as an issue.
    entry["chord"] = binding.chord ? encodeChord(*binding.chord) : Json();
    entry["trigger"] = toWireName(binding.trigger);
    bindings[toWireName(intent).toStdString()] = std::move(entry);
  }
  Json document = Json::object();
  document["bindings"] = std::move(bindings);
  document["v"] = kDocumentVersion;
  std::string text;
  try {
    text = document.dump();
  } catch (const Json::exception&) {
    // dump throws on text that is not valid UTF-8, for example; the document stored earlier then
    // stays as it was.
    return;
  }
  preferences.setValue(defaultsKey, QString::fromStdString(text));
}

bool ShortcutBindingStore::preflightInvolvesFn(NativePreferences& preferences) {
  const LoadResult loaded = load(preferences, ShortcutPolicy::macOSDefault());
  // The origin answers for both preset cases. A table stored with issues is judged by the bindings
  // that survived decoding.
  if (loaded.origin == BindingTableOrigin::seeded ||
      loaded.origin == BindingTableOrigin::recoveredFromCorruption)
    return true;
  return loaded.table.involvesFn();
}

bool ShortcutBindingStore::isTapDisabledByKillSwitch(const NativePreferences& preferences) {
  return storedFlag(preferences, tapKillSwitchKey);
}

const QSet<Chord>& ShortcutBindingStore::reservedKeyedChords() {
  // Built on the first call; the returned reference stays valid for later callers.
  static const QSet<Chord> chords = buildReservedKeyedChords();
  return chords;
}

// The first three kinds are decided inside the switch; a keyed chord leaves it and runs through
// the checks below.
bool ShortcutBindingStore::isBindable(const Chord& chord, const ShortcutPolicy& policy) {
  const ModifierSet modifiers = chord.modifiers();
  switch (chord.kind()) {
    case ChordKind::modifierOnly:
      return policy.allowsFn &&
             (modifiers == ModifierSet{M::fn} || modifiers == ModifierSet{M::fn, M::shift});
    case ChordKind::singleModifier: {
      const auto kind = sidedModifierKind(chord.keyCode());
      // Either Shift key alone is refused, and so is a key code that is no sided modifier.
      return kind && *kind != M::shift;
    }
    case ChordKind::modifierCombo:
      return !modifiers.contains(M::fn) && modifiers.size() >= 2 &&
             modifiers.size() <= policy.maxKeys;
    case ChordKind::keyed:
      break;
  }
  // This must precede the general Fn refusal below, which would reject the one keyed chord that
  // may contain Fn.
  if (chord == Chord::fnSpace())
    return policy.allowsFn;
  const std::int64_t keyCode = chord.keyCode();
  if (keyCode < 0 || keyCode > kLargestKeyCode || PhysicalKey::isModifierVirtualKeyCode(keyCode))
    return false;
  if (modifiers.isEmpty() || modifiers.contains(M::fn))
    return false;
  // The key itself uses one of the maxKeys places. With maxKeys at 3, Command and Shift with K
  // fits, while adding Option makes three modifiers and fails. Shift as the sole modifier fails
  // the intersection test.
  if (modifiers.size() <= policy.maxKeys - 1 &&
      modifiers.intersects({M::command, M::option, M::control}))
    return !policy.reservedKeyedChords.contains(chord);
  return false;
}

// Callers cannot tell an absent key from a stored false.
bool storedFlag(const NativePreferences& preferences, const QString& key) {
  const auto value = preferences.value(key);
  if (!value)
    return false;
  if (value->isBool())
    return value->toBool();
  return value->isInt() && value->toInt() != 0;
}

}  // namespace orvane::platform
