#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_shortcut_binding.h"
#include "core/src/shortcuts/stored_chord.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/orvane_menu_button.h"

namespace orvane {

// The value of the custom-shortcut entry of both menus.
inline constexpr int kCustomChordEntry = -1;

// A row's chord menu: its entries valued by position, what each value does, and its face.
struct ChordMenuModel {
  QList<OrvaneMenuEntry<int>> entries;
  // The local menu's options (none is off), or the native menu's options (off follows them).
  QList<std::optional<StoredChord>> chords;
  QList<NativePresetOption> natives;
  bool native = false;
  // The face: the bound chord's keys (none when unbound) and the accessibility value.
  QStringList faceKeys;
  QString accessibilityValue;
};

// What choosing an entry does.
struct ChordMenuActions {
  std::function<void()> beginCapture;
  std::function<void(std::optional<StoredChord>)> bindChord;
  std::function<void(std::optional<QString>)> bindRef;
};

// The local table's menu of an intent: its options (a custom current chord first), off checked
// when unbound, then the custom entry.
ChordMenuModel localChordMenu(ShortcutIntent intent, const std::optional<StoredChord>& current,
                              HostPlatform platform, const KeyLabeler& labeler, const AppL10n& l10n,
                              bool customEnabled);
// The native table's menu: the current binding first when no loaded preset carries it, the
// presets, off valued by the option count, then the custom entry.
ChordMenuModel nativeChordMenu(const NativeShortcutBinding& binding,
                               const QList<NativePresetOption>& presets, const AppL10n& l10n,
                               bool customEnabled);
// Runs what the entry of `value` stands for.
void chooseChordMenuEntry(const ChordMenuModel& menu, int value, const ChordMenuActions& actions);

}  // namespace orvane
