/*
 * Turns coordinator state into the plain values the shortcut group displays, in two steps. The
 * first function copies the relevant state into an inputs struct, and the second derives rows and
 * a hint from that struct and the localised texts. Whether inputs.native holds a value selects the
 * source throughout: native references and presets when it does, the application's own binding
 * table when it does not.
 */
#include "ui/features/settings/shortcut_section_model.h"

#include "core/src/shortcuts/shortcut_bindability.h"
#include "ui/kit/state/key_caps.h"

namespace orvane {

// Parts of the state that are not set yet leave the struct's defaults in place, so a model can be
// built before loading has finished.
ShortcutSectionInputs shortcutSectionInputs(const OrvaneCoordinatorState& state,
                                            HostPlatform platform, KeyLabeler labeler,
                                            NativePresetMap presets, EscapeHatchText escapeHatch) {
  ShortcutSectionInputs inputs;
  inputs.platform = platform;
  if (state.shortcutBindings.isSet())
    inputs.table = state.shortcutBindings.get();
  if (state.hotkeyRegistration.isSet())
    inputs.registration = state.hotkeyRegistration.get();
  inputs.runtimeState = state.hotkeyRuntimeState;
  inputs.capturing = state.capturingShortcutIntent;
  if (state.shortcutCaptureFailure.isSet())
    inputs.captureFailure = state.shortcutCaptureFailure.get();
  inputs.failureIntent = state.shortcutCaptureFailureIntent;
  inputs.labeler = std::move(labeler);
  // The native state is copied under this condition alone, because its presence later switches the
  // whole model to the native table.
  if (state.nativeShortcutOwned)
    inputs.native = state.nativeShortcutState;
  inputs.presets = std::move(presets);
  inputs.nativeError = state.nativeShortcutError;
  inputs.nativeErrorTokens = state.nativeShortcutErrorTokens;
  inputs.escapeHatch = std::move(escapeHatch);
  return inputs;
}

ShortcutSectionModel shortcutSectionModel(const ShortcutSectionInputs& in, const AppL10n& l10n) {
  ShortcutSectionModel model;
  const bool customEnabled = !shortcutsSwitchedOff(in.runtimeState);
  for (ShortcutIntent intent : settingsShortcutIntents()) {
    ShortcutRowModel row;
    row.intent = intent;
    row.title = l10n.string(shortcutRowTitleKey(intent));
    const std::optional<StoredChord>& chord = in.table[intent].chord;
    // With a native table the stored chord does not count: a row with a chord but no native
    // reference is unbound and gets no dot.
    const bool bound = in.native ? (*in.native)[intent].ref.has_value() : chord.has_value();
    // An empty failureIntent equals no intent, so a failure without an intent adds no line to any
    // row.
    const bool concerned = in.failureIntent == intent;
    if (concerned && in.captureFailure)
      row.detailLines << shortcutValidationMessage(*in.captureFailure, l10n, in.platform);
    if (concerned && in.nativeError)
      row.detailLines << nativeShortcutErrorMessage(
          *in.nativeError, renderKeyCapTokens(in.nativeErrorTokens, l10n), l10n);
    // A status left over for an unbound intent is ignored. A registered one gives just the dot and
    // its message; another status also adds that message as a warning line.
    const auto status = in.registration.statuses.find(intent);
    if (bound && status != in.registration.statuses.end()) {
      row.dot = status->second.status;
      row.dotMessage = shortcutRegistrationMessage(status->second.status, l10n);
      if (status->second.status != HotkeyRegistrationStatus::registered)
        row.detailLines << row.dotMessage;
    }
    // Checked for the application's own chords only. A chord that failed to register and also
    // warns about AltGr gives two lines, the registration message first.
    if (!in.native && chord && ShortcutBindability::warnsAboutAltGr(*chord, in.platform))
      row.detailLines << altGrWarningText(l10n);
    row.capturing = in.capturing == intent;
    if (row.capturing)
      row.capturePrompt = l10n.string(QStringLiteral("uiPressYourShortcutNowEscToCancel"));
    row.menu =
        in.native
            ? nativeChordMenu((*in.native)[intent], in.presets.value(intent), l10n, customEnabled)
            : localChordMenu(intent, chord, in.platform, in.labeler, l10n, customEnabled);
    model.rows << row;
  }
  // Both totals come from the same source as the rows, so the hint cannot contradict them by
  // reading the inactive table.
  const bool anyBound = in.native ? in.native->hasAnyBinding() : in.table.hasAnyBinding();
  const bool anyCustom =
      in.native ? nativeHasCustomChord(*in.native, in.presets) : tableHasCustomChord(in.table);
  model.hint =
      shortcutSectionHint(anyBound, anyCustom, l10n, in.platform, in.runtimeState, in.escapeHatch);
  return model;
}

}  // namespace orvane
