/*
 * Chooses presets, menu entries and user-facing sentences for the global shortcuts. Enum values
 * are mapped to message keys, and the message functions pass their key to resolveShortcutCopy,
 * which tries the inline table before the general message lookup. The preset lists serve both the
 * menus and the test for custom chords, whose result the caller hands to shortcutSectionHint.
 * Nothing here keeps state between calls.
 */
#include "ui/kit/texts/shortcut_copy.h"

#include <algorithm>

#include "ui/kit/l10n/app_localizations.h"

namespace orvane {

namespace {

// The key is compared as Latin-1, so it has to stay plain ASCII; both texts are decoded as UTF-8.
struct InlineCopy {
  const char* key;
  const char* en;
  const char* zh;
};

// Shown even where the message table lacks them.
constexpr InlineCopy kInlineCopy[] = {
    {"uiShortcutsMustIncludeCtrlOrAlt", "Shortcuts must include Ctrl or Alt.",
     "快捷键必须包含 Ctrl 或 Alt。"},
    {"uiThisShortcutShapeIsNotSupported",
     "This key combination is not supported. Add a regular key.",
     "不支持这种组合，请再按一个普通按键。"},
    {"uiShortcutAlreadyUsedByAnotherApp",
     "Another app already uses this shortcut. Pick a different one.",
     "此快捷键已被其他应用占用，请换一个。"},
    {"uiShortcutCouldNotBeRegistered", "Orvane could not register this shortcut.",
     "Orvane 无法注册此快捷键。"},
    {"uiShortcutRegistered", "Shortcut is active.", "快捷键已生效。"},
    {"uiShortcutCtrlAltWarning",
     "Ctrl+Alt shortcuts can conflict with the AltGr key on some keyboard layouts.",
     "在部分键盘布局上，Ctrl+Alt 快捷键会与 AltGr 键冲突。"},
    {"shortcutDisabledByFileMessage",
     "Global shortcuts are disabled by the disable-hotkeys file in the Orvane data folder. "
     "Delete it to re-enable.",
     "全局快捷键已被 Orvane 数据目录中的 disable-hotkeys 文件停用，删除该文件后恢复。"},
    {"shortcutExternalConflictsHintWindows",
     "While a shortcut is bound, other apps no longer receive it. Conflicts with other apps are "
     "only detected when they registered the shortcut first.",
     "快捷键绑定后，其他应用将收不到该组合；只有当其他应用先注册时才能检测到冲突。"},
    {"shortcutDefaultProvisionalHint",
     "The default shortcuts are provisional and may change in a later build.",
     "默认快捷键为临时方案，后续版本可能调整。"},
};

// Any language other than Chinese gets the English text.
QString inChosenLanguage(const AppL10n& l10n, const char* en, const char* zh) {
  return QString::fromUtf8(isChinese(l10n.localizations()) ? zh : en);
}

// The off option among the presets is an empty optional, which never equals a chord, so it cannot
// make a chord count as a preset.
bool isPreset(ShortcutIntent intent, const StoredChord& chord) {
  const QList<std::optional<StoredChord>> presets = localShortcutPresets(intent);
  return std::any_of(
      presets.begin(), presets.end(),
      [&chord](const std::optional<StoredChord>& preset) { return preset == chord; });
}

}  // namespace

// Both custom-chord checks walk this list too, so an intent left out here would lose its row and
// also stop counting as custom.
QList<ShortcutIntent> settingsShortcutIntents() {
  return {ShortcutIntent::voiceInput, ShortcutIntent::meeting, ShortcutIntent::quickCapture};
}

QString shortcutRowTitleKey(ShortcutIntent intent) {
  switch (intent) {
    case ShortcutIntent::voiceInput:
      return QStringLiteral("uiDictateAnywhere");
    case ShortcutIntent::meeting:
      return QStringLiteral("settingsRecordMeeting");
    case ShortcutIntent::quickCapture:
      return QStringLiteral("homeShortcutTodo");
  }
  // Reached only by a value outside the cases above; the caller then gets an empty key.
  return {};
}

// Each list ends with the empty off option. shortcutMenuOptions relies on that to offer a way to
// unbind, and adds nothing of its own for it.
QList<std::optional<StoredChord>> localShortcutPresets(ShortcutIntent intent) {
  using M = HotkeyModifier;
  switch (intent) {
    case ShortcutIntent::voiceInput:
      return {StoredChord::keyed(QStringLiteral("AltRight")),
              StoredChord::keyed(QStringLiteral("Space"), {M::alt, M::shift}), std::nullopt};
    case ShortcutIntent::meeting:
      return {StoredChord::keyed(QStringLiteral("KeyM"), {M::alt}),
              StoredChord::keyed(QStringLiteral("KeyM"), {M::alt, M::shift}), std::nullopt};
    case ShortcutIntent::quickCapture:
      return {StoredChord::keyed(QStringLiteral("KeyA"), {M::alt}), std::nullopt};
  }
  return {std::nullopt};
}

QList<std::optional<StoredChord>> shortcutMenuOptions(ShortcutIntent intent,
                                                      const std::optional<StoredChord>& current) {
  QList<std::optional<StoredChord>> options = localShortcutPresets(intent);
  // An unset chord needs no entry of its own because off is already in the list. For example,
  // voiceInput bound to Alt+KeyM matches none of its three presets, so the menu gets four entries
  // with Alt+KeyM first.
  if (current && !options.contains(current))
    options.prepend(current);
  return options;
}

bool tableHasCustomChord(const BindingTable& table) {
  const QList<ShortcutIntent> intents = settingsShortcutIntents();
  return std::any_of(intents.begin(), intents.end(), [&table](ShortcutIntent intent) {
    const std::optional<StoredChord>& chord = table[intent].chord;
    // An unbound intent is not custom; only a present chord is compared with the presets.
    return chord && !isPreset(intent, *chord);
  });
}

bool nativeHasCustomChord(const NativeShortcutState& state, const NativePresetMap& presets) {
  const QList<ShortcutIntent> intents = settingsShortcutIntents();
  return std::any_of(intents.begin(), intents.end(), [&](ShortcutIntent intent) {
    const std::optional<QString> ref = state[intent].ref;
    const QList<NativePresetOption> options = presets.value(intent);
    // Without this exit, none_of over an empty list would be true, and each bound reference would
    // be reported as custom until its presets are loaded.
    if (!ref || options.isEmpty())
      return false;
    return std::none_of(options.begin(), options.end(),
                        [&ref](const NativePresetOption& option) { return option.ref == *ref; });
  });
}

bool shortcutsSwitchedOff(std::optional<HotkeyRuntimeState> state) {
  // An absent state equals neither value, so an unknown state counts as not switched off.
  return state == HotkeyRuntimeState::disabledKillSwitch ||
         state == HotkeyRuntimeState::disabledThisLaunch;
}

std::optional<ShortcutSectionHint> shortcutSectionHint(bool anyBound, bool anyCustom,
                                                       const AppL10n& l10n, HostPlatform platform,
                                                       std::optional<HotkeyRuntimeState> state,
                                                       const EscapeHatchText& escapeHatch) {
  // This test is true only for a present state, which is why state can be dereferenced here. With
  // an empty escapeHatch the hint is still a warning, but its text is empty.
  if (shortcutsSwitchedOff(state))
    return ShortcutSectionHint{escapeHatch ? escapeHatch(*state) : QString(), true};
  if (!anyBound)
    return ShortcutSectionHint{
        l10n.string(QStringLiteral("uiGlobalShortcutsAreOffUseTheMenuBarControlsTo")), false};
  if (anyCustom) {
    // Only Windows has a hint about detected conflicts; on the other hosts the text says that
    // custom chords are not checked.
    if (platform == HostPlatform::windows)
      return ShortcutSectionHint{
          resolveShortcutCopy(l10n, QStringLiteral("shortcutExternalConflictsHintWindows")), false};
    return ShortcutSectionHint{
        inChosenLanguage(l10n, "Custom shortcuts are not checked for conflicts with other apps.",
                         "自定义快捷键不会检测与其他 App 的冲突。"),
        false};
  }
  return std::nullopt;
}

QString shortcutValidationMessage(const ShortcutValidationFailure& failure, const AppL10n& l10n,
                                  HostPlatform platform) {
  // The platform is set on a copy before the copy is asked for its key, so the wording follows the
  // given host and the caller's failure stays as it was.
  ShortcutValidationFailure onHost = failure;
  onHost.platform = platform;
  return resolveShortcutCopy(
      l10n, onHost.messageKey(),
      {{QStringLiteral("rejectionReason"), failure.rejectionReason.value_or(QString())}});
}

QString shortcutRegistrationMessage(HotkeyRegistrationStatus status, const AppL10n& l10n) {
  switch (status) {
    case HotkeyRegistrationStatus::registered:
      return resolveShortcutCopy(l10n, QStringLiteral("uiShortcutRegistered"));
    case HotkeyRegistrationStatus::conflict:
      return resolveShortcutCopy(l10n, QStringLiteral("uiShortcutAlreadyUsedByAnotherApp"));
    case HotkeyRegistrationStatus::unsupportedShape:
      return resolveShortcutCopy(l10n, QStringLiteral("uiThisShortcutShapeIsNotSupported"));
    case HotkeyRegistrationStatus::permissionDenied:
      return resolveShortcutCopy(l10n, QStringLiteral("uiEnableInputMonitoringFirstThenTryAgain"));
    // Leaves the switch for the general failure sentence, which also covers a value outside the
    // listed cases.
    case HotkeyRegistrationStatus::unknownFailure:
      break;
  }
  return resolveShortcutCopy(l10n, QStringLiteral("uiShortcutCouldNotBeRegistered"));
}

QString nativeShortcutErrorMessage(NativeShortcutError error, const QStringList& keyCaps,
                                   const AppL10n& l10n) {
  // Each case only picks a key, so the lookup and its argument are written once below. A value
  // outside the cases would leave the key empty.
  QString key;
  switch (error) {
    case NativeShortcutError::reserved:
      key = QStringLiteral("uiThisShortcutIsNotAllowed");
      break;
    case NativeShortcutError::alreadyInUse:
      key = QStringLiteral("uiThisShortcutIsAlreadyInUse");
      break;
    case NativeShortcutError::needsModifier:
      key = QStringLiteral("uiShortcutsMustIncludeAModifierKey");
      break;
    case NativeShortcutError::tooManyKeys:
      key = QStringLiteral("uiShortcutsCanUseAtMost3Keys");
      break;
    case NativeShortcutError::leftRightMixed:
      key = QStringLiteral("shortcutConflictingModifierSidesMessage");
      break;
    case NativeShortcutError::unsupportedFnCombination:
      key = QStringLiteral("uiFnCanOnlyBeUsedAloneOrTogetherWith");
      break;
    case NativeShortcutError::unsupportedKey:
      key = QStringLiteral("uiThisKeyCannotBeUsedAsAShortcut");
      break;
    // A stale reference has no sentence of its own and is told as a general registration failure.
    case NativeShortcutError::staleRef:
      key = QStringLiteral("uiShortcutCouldNotBeRegistered");
      break;
  }
  // The caps are joined for display, so "Ctrl" and "K" become "Ctrl + K". A key found in the
  // inline table ignores this argument.
  return resolveShortcutCopy(l10n, key,
                             {{QStringLiteral("rejectionReason"), keyCaps.join(u" + ")}});
}

// The inline table wins even when the message table has the same key, so a changed wording must be
// made there. Inline texts are returned without args, so they cannot carry placeholders; other
// keys get args through the lookup.
QString resolveShortcutCopy(const AppL10n& l10n, const QString& key, const LocalizedArgs& args) {
  for (const InlineCopy& copy : kInlineCopy) {
    if (key == QLatin1String(copy.key))
      return inChosenLanguage(l10n, copy.en, copy.zh);
  }
  return l10n.lookup(key, args);
}

QString altGrWarningText(const AppL10n& l10n) {
  return resolveShortcutCopy(l10n, QStringLiteral("uiShortcutCtrlAltWarning"));
}

}  // namespace orvane
