#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/native_preset_option.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/shortcut_enums.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"
#include "core/src/util/localized_message.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The native table's ready-made chords per intent, as the settings page loaded them.
using NativePresetMap = QMap<ShortcutIntent, QList<NativePresetOption>>;

// The hint under the shortcut rows.
struct ShortcutSectionHint {
  QString text;
  bool warning = false;

  bool operator==(const ShortcutSectionHint&) const = default;
};

// The shortcuts-off explanation for a runtime state and platform.
using EscapeHatchText = std::function<QString(HotkeyRuntimeState)>;

// The three intents in row order.
QList<ShortcutIntent> settingsShortcutIntents();
// The message key of an intent's row title.
QString shortcutRowTitleKey(ShortcutIntent intent);

// The local table's presets of an intent in menu order; none is the off option.
QList<std::optional<StoredChord>> localShortcutPresets(ShortcutIntent intent);
// The menu's options: the presets, with a current chord that is not among them in front.
QList<std::optional<StoredChord>> shortcutMenuOptions(ShortcutIntent intent,
                                                      const std::optional<StoredChord>& current);
// Some intent is bound to a chord outside its presets.
bool tableHasCustomChord(const BindingTable& table);
// Some intent is bound to a reference outside its loaded presets; intents without loaded
// presets do not count.
bool nativeHasCustomChord(const NativeShortcutState& state, const NativePresetMap& presets);

// The custom entries of the menus are off while the shortcuts are switched off.
bool shortcutsSwitchedOff(std::optional<HotkeyRuntimeState> state);

// The hint, first rule that applies: shortcuts switched off (a warning), nothing bound, a custom
// chord; else none.
std::optional<ShortcutSectionHint> shortcutSectionHint(bool anyBound, bool anyCustom,
                                                       const AppL10n& l10n, HostPlatform platform,
                                                       std::optional<HotkeyRuntimeState> state,
                                                       const EscapeHatchText& escapeHatch);

// Why a captured chord was refused, in the wording of the host.
QString shortcutValidationMessage(const ShortcutValidationFailure& failure, const AppL10n& l10n,
                                  HostPlatform platform);
// The registration status as a sentence.
QString shortcutRegistrationMessage(HotkeyRegistrationStatus status, const AppL10n& l10n);
// The native side's refusal, with its key caps as the reason.
QString nativeShortcutErrorMessage(NativeShortcutError error, const QStringList& keyCaps,
                                   const AppL10n& l10n);
// The text of a message key; a few shortcut texts are carried here in both languages, so they
// show even where the message table lacks them.
QString resolveShortcutCopy(const AppL10n& l10n, const QString& key,
                            const LocalizedArgs& args = {});
// The AltGr warning of a Ctrl+Alt chord.
QString altGrWarningText(const AppL10n& l10n);

}  // namespace orvane
