/*
 * Converts the binding table to and from its stored JSON text and evaluates the kill switch.
 * Loading hands the text to decode, which works down from document to entry to chord, with helpers
 * that return an empty optional for what they cannot read. A fault in the document as a whole
 * brings back the seeds, while a fault in an entry costs only that chord or trigger. encode has to
 * write just what decode accepts without an issue, so the two change together.
 */
#include "core/src/shortcuts/shortcut_binding_store.h"

#include <QDir>
#include <QFileInfo>
#include <nlohmann/json.hpp>

#include "core/src/settings/settings_key_registry.h"
#include "core/src/shortcuts/shortcut_bindability.h"
#include "core/src/shortcuts/shortcut_state_exception.h"
#include "core/src/util/json_qt.h"

namespace orvane {
namespace {

using Json = nlohmann::json;
using M = HotkeyModifier;

const QString& bindingsKey() {
  static const QString key(settings_registry::shortcutsBindings.name);
  return key;
}
const QString& backupKey() {
  static const QString key(settings_registry::shortcutsBindingsBackup.name);
  return key;
}
const QString& disableTapKey() {
  static const QString key(settings_registry::shortcutsDisableTap.name);
  return key;
}

// Written by encode and compared by decode: with another value here, existing documents would load
// as a default-built table with issues.
constexpr const char* kKeyspace = "w3c-code";
// Both the version written and the lowest one accepted, so raising it turns documents already
// stored into unreadable ones.
constexpr int kVersion = 2;

std::string utf8(const QString& text) {
  return text.toStdString();
}

// A missing or null list means no modifiers. One unknown name refuses the whole list, because
// skipping it would leave a different, shorter chord.
std::optional<HotkeyModifiers> decodeModifiers(const Json& chord) {
  const auto found = chord.find("modifiers");
  if (found == chord.end() || found->is_null())
    return HotkeyModifiers{};
  if (!found->is_array())
    return std::nullopt;
  HotkeyModifiers modifiers;
  for (const auto& element : *found) {
    const auto name = jsonText(element);
    const auto modifier = name ? fromWireName<HotkeyModifier>(*name) : std::nullopt;
    if (!modifier)
      return std::nullopt;
    modifiers.insert(*modifier);
  }
  return modifiers;
}

std::optional<StoredChord> decodeChord(const Json& chord) {
  // The contains test has to precede the lookup: operator[] on a const JSON object is undefined
  // for a missing member.
  const auto kindText = chord.contains("kind") ? jsonText(chord["kind"]) : std::nullopt;
  const auto kind = kindText ? fromWireName<ChordKind>(*kindText) : std::nullopt;
  if (!kind)
    return std::nullopt;
  const auto modifiers = decodeModifiers(chord);
  if (!modifiers)
    return std::nullopt;
  // Only keyed chords need a key. Whether another kind may be bound is left to isBindable.
  if (*kind != ChordKind::keyed)
    return StoredChord{*kind, std::nullopt, *modifiers};
  const auto key = chord.contains("key") ? jsonText(chord["key"]) : std::nullopt;
  if (!key)
    return std::nullopt;
  return StoredChord{ChordKind::keyed, *key, *modifiers};
}

// One intent's entry; `issue` is set when part of it was unusable.
ShortcutBinding decodeBinding(const Json& entry, HostPlatform platform, bool& issue) {
  // decode passes null for a missing entry, so that case also ends here, as an unbound `toggle`
  // with an issue.
  if (!entry.is_object()) {
    issue = true;
    return {};
  }
  ShortcutBinding binding;
  const auto triggerText = entry.contains("trigger") ? jsonText(entry["trigger"]) : std::nullopt;
  // A bad trigger does not cost the chord: the default `toggle` stays and the chord is still read.
  if (const auto trigger = triggerText ? fromWireName<TriggerMode>(*triggerText) : std::nullopt)
    binding.trigger = *trigger;
  else
    issue = true;

  const auto chord = entry.find("chord");
  // Only an explicit null means switched off; a missing "chord" member falls through and counts as
  // an issue.
  if (chord != entry.end() && chord->is_null())
    return binding;  // switched off by the user
  if (chord != entry.end() && chord->is_object()) {
    auto decoded = decodeChord(*chord);
    // Stored chords are measured against the current rules, so one that has become reserved since
    // it was saved is dropped here.
    if (decoded && ShortcutBindability::isBindable(*decoded, platform)) {
      binding.chord = std::move(decoded);
      return binding;
    }
  }
  issue = true;
  return binding;
}

// Newer versions count as readable. 2 and 3 pass, while 1, -1, 2.0 and the string "2" do not.
bool isReadableVersion(const Json& document) {
  const auto version = document.find("v");
  if (version == document.end())
    return false;
  // The parser stores non-negative integers as unsigned, so a very large version is compared
  // without being squeezed into a signed type.
  if (version->is_number_unsigned())
    return version->get<std::uint64_t>() >= kVersion;
  return version->is_number_integer() && version->get<std::int64_t>() >= kVersion;
}

Json encodeChord(const StoredChord& chord) {
  Json object = Json::object();
  if (chord.key)
    object["key"] = *chord.key;
  object["kind"] = toWireName(chord.kind);
  Json modifiers = Json::array();
  for (const auto& name : chord.modifiers.wireNames())
    modifiers.push_back(name);
  object["modifiers"] = std::move(modifiers);
  return object;
}

}  // namespace

ShortcutBindingLoadResult ShortcutBindingStore::load(SettingsStore& store, HostPlatform platform) {
  const auto raw = store.getString(bindingsKey());
  // Nothing is written here; ShortcutController::finalizeLoad saves the seeds. On macOS this path
  // throws through presetFor.
  if (!raw)
    return {presetFor(platform), ShortcutBindingOrigin::seeded};
  return decode(
      *raw,
      [&store, platform](const QString& unreadable) {
        // Runs inside decode, before the caller can save the seeds over the damaged text.
        if (platform != HostPlatform::macos)
          store.setString(backupKey(), unreadable);
      },
      platform);
}

ShortcutBindingLoadResult ShortcutBindingStore::decode(const QString& raw,
                                                       const CorruptCallback& onCorrupt,
                                                       HostPlatform platform) {
  // With exceptions off, a syntax error gives a discarded value that is not an object, so it takes
  // the same branch as a document of the wrong shape.
  const Json document = Json::parse(utf8(raw), nullptr, /*allow_exceptions=*/false);
  if (!document.is_object() || !isReadableVersion(document) || !document.contains("bindings") ||
      !document["bindings"].is_object()) {
    if (onCorrupt)
      onCorrupt(raw);
    return {presetFor(platform), ShortcutBindingOrigin::recoveredFromCorruption};
  }
  // A foreign keyspace is not treated as corruption: there is no backup, the seeds are not used,
  // and the stored text stays until something saves over it.
  if (!document.contains("keyspace") || document["keyspace"] != kKeyspace)
    return {BindingTable{}, ShortcutBindingOrigin::storedWithIssues};

  const Json& entries = document["bindings"];
  bool issue = false;
  BindingTable table;
  // Goes through the known intents rather than the document's members, so unknown names are
  // ignored.
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const std::string name = utf8(toWireName(intent));
    if (intent == ShortcutIntent::quickCapture && !entries.contains(name)) {
      // Documents written before quick capture existed.
      table.quickCapture = ShortcutBinding{StoredChord::keyed("KeyA", {M::alt})};
      continue;
    }
    const Json entry = entries.contains(name) ? entries[name] : Json();
    table = table.withBinding(intent, decodeBinding(entry, platform, issue));
  }

  const auto& quick = table.quickCapture.chord;
  // Quick capture gives way to either of the others. This also settles the default set above: with
  // voice input already on Alt+A, quick capture ends up unbound.
  if (quick && (quick == table.voiceInput.chord || quick == table.meeting.chord)) {
    table.quickCapture = ShortcutBinding{};
    issue = true;
  }
  // Two unbound intents compare equal as well, hence the test that there is a chord.
  if (table.voiceInput.chord && table.voiceInput.chord == table.meeting.chord) {
    table = table.withChord(ShortcutIntent::meeting, std::nullopt);
    issue = true;
  }
  return {table, issue ? ShortcutBindingOrigin::storedWithIssues : ShortcutBindingOrigin::stored};
}

QString ShortcutBindingStore::encode(const BindingTable& table) {
  // nlohmann::json keeps object members sorted by name, which is the order of the document.
  Json bindings = Json::object();
  // Every intent is written, even when off: without its entry, a switched-off quick capture would
  // come back as Alt+A on the next load.
  for (const auto intent : wireValues<ShortcutIntent>()) {
    const auto& binding = table[intent];
    Json entry = Json::object();
    entry["chord"] = binding.chord ? encodeChord(*binding.chord) : Json();
    entry["trigger"] = toWireName(binding.trigger);
    bindings[utf8(toWireName(intent))] = std::move(entry);
  }
  Json document = Json::object();
  document["bindings"] = std::move(bindings);
  document["keyspace"] = kKeyspace;
  document["v"] = kVersion;
  return QString::fromStdString(document.dump());
}

void ShortcutBindingStore::save(const BindingTable& table, SettingsStore& store,
                                HostPlatform platform) {
  if (platform == HostPlatform::macos)
    return;
  store.setString(bindingsKey(), encode(table));
}

BindingTable ShortcutBindingStore::presetFor(HostPlatform platform) {
  if (platform == HostPlatform::macos) {
    throw ShortcutStateException(
        QStringLiteral("ShortcutBindingStore.presetFor(macos) is not a thing: the binding table is "
                       "native-owned on macOS (lumeth.shortcuts.bindings.v1). Reaching this means "
                       "NativeShortcutTablePort was not assembled."));
  }
  // The bindings are positional: voice input, meeting, quick capture. They are not checked here,
  // but once saved they have to pass isBindable at the next load, so a seed must not be a reserved
  // chord.
  return BindingTable{
      ShortcutBinding{StoredChord::keyed("AltRight")},
      ShortcutBinding{StoredChord::keyed("KeyM", {M::alt})},
      ShortcutBinding{StoredChord::keyed("KeyA", {M::alt})},
  };
}

bool ShortcutBindingStore::isTapDisabledBySetting(const SettingsStore& store) {
  return store.getBool(disableTapKey()).value_or(false);
}

// Any one source is enough, and none can overrule another: a preference set to false does not
// cancel the variable or the file.
bool ShortcutBindingStore::isTapDisabledByKillSwitch(const SettingsStore& store,
                                                     const QString& appDataDir,
                                                     const QProcessEnvironment& environment) {
  if (isTapDisabledBySetting(store))
    return true;
  static const QStringList kOn{"1", "true", "yes", "on"};
  // An unset variable reads as an empty string, which is not in the list; " TRUE " becomes "true"
  // and matches.
  if (kOn.contains(environment.value(kDisableEnvVar).trimmed().toLower()))
    return true;
  // An empty path would make QDir look in the current working directory. Only the file's existence
  // counts, not its content.
  if (appDataDir.isEmpty())
    return false;
  return QFileInfo::exists(QDir(appDataDir).filePath(kDisableFileName));
}

}  // namespace orvane
