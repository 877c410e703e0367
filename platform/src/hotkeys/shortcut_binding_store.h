#pragma once

#include <QSet>
#include <QString>

#include "platform/src/hotkeys/binding_table.h"
#include "platform/src/hotkeys/shortcut_policy.h"

namespace orvane::platform {

class NativePreferences;

// Where a loaded table came from.
enum class BindingTableOrigin {
  seeded,                   // nothing was stored: the Fn preset
  stored,                   // the stored table, read without a problem
  storedWithIssues,         // the stored table, with damaged entries replaced
  recoveredFromCorruption,  // unreadable text, kept under the backup key: the Fn preset
};

// The native shortcut table in the native preferences, as compact JSON text with sorted keys.
// Reading is tolerant: a damaged entry loses only its own binding, unreadable text is kept
// aside, and nothing stored means the default table.
class ShortcutBindingStore {
 public:
  static const QString defaultsKey;       // "lumeth.shortcuts.bindings.v1"
  static const QString corruptBackupKey;  // "lumeth.shortcuts.bindings.backup.v1"
  static const QString tapKillSwitchKey;  // "lumeth.shortcuts.disable-tap"

  struct LoadResult {
    BindingTable table;
    BindingTableOrigin origin = BindingTableOrigin::seeded;

    bool operator==(const LoadResult&) const = default;
  };

  // Writes the backup key when the stored text cannot be read at all; nothing else.
  static LoadResult load(NativePreferences& preferences, const ShortcutPolicy& policy);
  // A table that cannot be serialised is not written; nothing is reported.
  static void save(const BindingTable& table, NativePreferences& preferences);

  // Asked at launch: whether the table in use involves Fn (an absent or unreadable table is
  // the Fn preset). May write the backup key, as `load` does.
  static bool preflightInvolvesFn(NativePreferences& preferences);
  // Asked at launch: the kill switch, false when absent.
  static bool isTapDisabledByKillSwitch(const NativePreferences& preferences);

  // The 41 keyed chords that belong to the system.
  static const QSet<Chord>& reservedKeyedChords();
  // Whether the chord's shape is acceptable under the policy.
  static bool isBindable(const Chord& chord, const ShortcutPolicy& policy);
};

// A Boolean preference: a stored true or non-zero integer; false when absent or of another kind.
bool storedFlag(const NativePreferences& preferences, const QString& key);

}  // namespace orvane::platform

namespace orvane {

template <>
struct WireNames<platform::BindingTableOrigin> {
  static constexpr std::string_view type = "BindingTableOrigin";
  static constexpr auto table = std::to_array<WireName<platform::BindingTableOrigin>>({
      {platform::BindingTableOrigin::seeded, "seeded"},
      {platform::BindingTableOrigin::stored, "stored"},
      {platform::BindingTableOrigin::storedWithIssues, "storedWithIssues"},
      {platform::BindingTableOrigin::recoveredFromCorruption, "recoveredFromCorruption"},
  });
};

}  // namespace orvane
