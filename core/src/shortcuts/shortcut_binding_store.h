#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <functional>

#include "core/src/ports/port_enums.h"
#include "core/src/ports/settings_store.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/shortcut_binding_load_result.h"

namespace orvane {

// The application-owned binding table, kept as one compact JSON document (version 2, keys in
// the "w3c-code" keyspace) in the preference "lumeth.shortcuts.bindings.v2", and the kill
// switch of the global shortcuts. Loading never fails for a damaged document: unusable entries
// are dropped (origin `storedWithIssues`), an unreadable document is backed up to
// "lumeth.shortcuts.bindings.backup.v2" and replaced by the seeds (`recoveredFromCorruption`).
// On macOS the native side owns the table: nothing is written there and there are no seeds.
class ShortcutBindingStore {
 public:
  using CorruptCallback = std::function<void(const QString& raw)>;

  static inline const QString kDisableEnvVar = QStringLiteral("ORVANE_DISABLE_HOTKEYS");
  static inline const QString kDisableFileName = QStringLiteral("disable-hotkeys");

  // The stored table; the seeds with origin `seeded` when nothing is stored.
  static ShortcutBindingLoadResult load(SettingsStore& store, HostPlatform platform);
  // Reads a stored document; `onCorrupt` receives the text of a document unreadable as a whole.
  static ShortcutBindingLoadResult decode(const QString& raw, const CorruptCallback& onCorrupt,
                                          HostPlatform platform);
  static QString encode(const BindingTable& table);
  // Writes the table, except on macOS.
  static void save(const BindingTable& table, SettingsStore& store, HostPlatform platform);

  // The defaults: the right-Alt tap for dictation, Alt+M for meetings, Alt+A for quick
  // capture, all `toggle`. Throws ShortcutStateException on macOS.
  static BindingTable presetFor(HostPlatform platform);

  // The kill switch: the preference, the environment variable ("1", "true", "yes" or "on",
  // trimmed, any case) or the file "disable-hotkeys" in the application-data folder.
  static bool isTapDisabledByKillSwitch(const SettingsStore& store, const QString& appDataDir,
                                        const QProcessEnvironment& environment);
  static bool isTapDisabledBySetting(const SettingsStore& store);
};

}  // namespace orvane
