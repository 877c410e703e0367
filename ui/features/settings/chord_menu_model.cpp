/*
 * Builds the two kinds of chord menu and turns a chosen entry back into an action. The builders
 * value an option by its position in a list kept in the model, and chooseChordMenuEntry looks the
 * value up in that same list, so entries and list must stay in step. Off is an empty element of
 * the local list, but in the native menu it is the value just past the end. The custom entry is
 * negative, so it cannot collide with a position.
 */
#include "ui/features/settings/chord_menu_model.h"

#include <algorithm>

#include "ui/kit/state/key_caps.h"
#include "ui/kit/texts/shortcut_copy.h"

namespace orvane {

namespace {

void appendCustomEntry(ChordMenuModel& menu, const AppL10n& l10n, bool enabled) {
  menu.entries.append(OrvaneMenuSeparator{});
  menu.entries.append(OrvaneMenuOption<int>{
      kCustomChordEntry, l10n.string(QStringLiteral("uiCustomShortcut")), false, enabled});
}

}  // namespace

ChordMenuModel localChordMenu(ShortcutIntent intent, const std::optional<StoredChord>& current,
                              HostPlatform platform, const KeyLabeler& labeler, const AppL10n& l10n,
                              bool customEnabled) {
  ChordMenuModel menu;
  menu.chords = shortcutMenuOptions(intent, current);
  const QString off = l10n.string(QStringLiteral("uiOff"));
  for (int i = 0; i < menu.chords.size(); ++i) {
    const std::optional<StoredChord>& chord = menu.chords[i];
    // Two empty optionals compare equal, so the off entry is checked when nothing is bound.
    menu.entries.append(OrvaneMenuOption<int>{
        i, chord ? chord->displayName(platform, labeler) : off, chord == current});
  }
  appendCustomEntry(menu, l10n, customEnabled);
  if (current) {
    menu.faceKeys = current->displayKeys(platform, labeler);
    menu.accessibilityValue = current->displayName(platform, labeler);
  } else {
    menu.accessibilityValue = off;
  }
  return menu;
}

ChordMenuModel nativeChordMenu(const NativeShortcutBinding& binding,
                               const QList<NativePresetOption>& presets, const AppL10n& l10n,
                               bool customEnabled) {
  ChordMenuModel menu;
  menu.native = true;
  const bool carried =
      std::any_of(presets.begin(), presets.end(),
                  [&](const NativePresetOption& o) { return o.ref == binding.ref; });
  // A bound ref that no preset carries goes in front, so the menu still has an entry to check. The
  // presets then start at value 1 instead of 0.
  if (binding.ref && !carried)
    menu.natives.append(
        NativePresetOption{*binding.ref, binding.displayTokens, binding.diagnostic, true});
  menu.natives.append(presets);
  for (int i = 0; i < menu.natives.size(); ++i) {
    const NativePresetOption& option = menu.natives[i];
    menu.entries.append(
        OrvaneMenuOption<int>{i, renderKeyCapTokens(option.displayTokens, l10n).join(u" + "),
                              binding.ref && option.ref == *binding.ref});
  }
  const QString off = l10n.string(QStringLiteral("uiOff"));
  // With two presets and a binding they do not carry, the options are valued 0 to 2 and off gets
  // 3.
  menu.entries.append(OrvaneMenuOption<int>{int(menu.natives.size()), off, !binding.ref});
  appendCustomEntry(menu, l10n, customEnabled);
  if (binding.ref) {
    menu.faceKeys = renderKeyCapTokens(binding.displayTokens, l10n);
    menu.accessibilityValue = menu.faceKeys.join(u" + ");
  } else {
    menu.accessibilityValue = off;
  }
  return menu;
}

void chooseChordMenuEntry(const ChordMenuModel& menu, int value, const ChordMenuActions& actions) {
  if (value == kCustomChordEntry) {
    if (actions.beginCapture)
      actions.beginCapture();
    return;
  }
  if (menu.native) {
    // The upper bound is inclusive because the size itself means off: with three options, 3
    // unbinds and 4 is ignored.
    if (!actions.bindRef || value < 0 || value > menu.natives.size())
      return;
    actions.bindRef(value == menu.natives.size() ? std::nullopt
                                                 : std::optional<QString>(menu.natives[value].ref));
    return;
  }
  // Off is an element of this list, so here the size is already out of range.
  if (!actions.bindChord || value < 0 || value >= menu.chords.size())
    return;
  actions.bindChord(menu.chords[value]);
}

}  // namespace orvane
