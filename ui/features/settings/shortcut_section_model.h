#pragma once

#include <QList>
#include <QStringList>
#include <optional>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/shortcuts/hotkey_registration_snapshot.h"
#include "ui/features/settings/chord_menu_model.h"
#include "ui/kit/texts/shortcut_copy.h"

namespace orvane {

// What the shortcut group shows, as the settings page hands it over.
struct ShortcutSectionInputs {
  HostPlatform platform = HostPlatform::linux;
  BindingTable table;
  HotkeyRegistrationSnapshot registration;
  std::optional<HotkeyRuntimeState> runtimeState;
  std::optional<ShortcutIntent> capturing;
  std::optional<ShortcutValidationFailure> captureFailure;
  // The intent the capture failure and the native error concern.
  std::optional<ShortcutIntent> failureIntent;
  KeyLabeler labeler;
  // Only while the native side owns the table.
  std::optional<NativeShortcutState> native;
  NativePresetMap presets;
  std::optional<NativeShortcutError> nativeError;
  QList<KeyCapToken> nativeErrorTokens;
  EscapeHatchText escapeHatch;
};

// The inputs of one coordinator state.
ShortcutSectionInputs shortcutSectionInputs(const OrvaneCoordinatorState& state,
                                            HostPlatform platform, KeyLabeler labeler,
                                            NativePresetMap presets, EscapeHatchText escapeHatch);

// One intent's row.
struct ShortcutRowModel {
  ShortcutIntent intent = ShortcutIntent::voiceInput;
  QString title;
  // In the warning colour, in order: the refusal, the native error, the registration problem,
  // the AltGr warning.
  QStringList detailLines;
  bool capturing = false;
  QString capturePrompt;
  // The registration dot, shown while bound with a status.
  std::optional<HotkeyRegistrationStatus> dot;
  QString dotMessage;
  ChordMenuModel menu;
};

struct ShortcutSectionModel {
  QList<ShortcutRowModel> rows;
  std::optional<ShortcutSectionHint> hint;
};

ShortcutSectionModel shortcutSectionModel(const ShortcutSectionInputs& inputs, const AppL10n& l10n);

}  // namespace orvane
