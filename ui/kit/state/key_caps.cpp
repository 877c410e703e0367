/*
 * Turns shortcut bindings into display text from one of two sources: the native table, whose
 * tokens are rendered here one by one, or the stored chords, which name their own keys through the
 * labeler. shortcutKeyCaps and shortcutDisplayName choose the source by nativeShortcutOwned, while
 * joinedShortcutLabels chooses by whether its caller passed a native table.
 */
#include "ui/kit/state/key_caps.h"

#include "ui/kit/state/host_platform_rules.h"

namespace orvane {

namespace {

// This order is the order of the joined text, and an intent missing here would not appear in it.
constexpr ShortcutIntent kIntents[] = {ShortcutIntent::voiceInput, ShortcutIntent::meeting,
                                       ShortcutIntent::quickCapture};

QString modifierSymbol(const QString& name) {
  if (name == QLatin1String("fn"))
    return QStringLiteral("Fn");
  if (name == QLatin1String("control"))
    return QStringLiteral("⌃");
  if (name == QLatin1String("option"))
    return QStringLiteral("⌥");
  if (name == QLatin1String("shift"))
    return QStringLiteral("⇧");
  if (name == QLatin1String("command"))
    return QStringLiteral("⌘");
  // A name outside the five above is shown unchanged, so the key cap is not lost.
  return name;
}

}  // namespace

QString renderKeyCapToken(const KeyCapToken& token, const AppL10n& l10n) {
  switch (token.kind) {
    case KeyCapTokenKind::modifier:
      return modifierSymbol(token.value);
    case KeyCapTokenKind::literal:
      return token.value;
    case KeyCapTokenKind::l10n:
      return l10n.string(token.value);
    case KeyCapTokenKind::unresolved:
      return QStringLiteral("Key ") + QString::number(token.keyCode);
  }
  // Reached only when kind holds a value outside the enumerators above. With no default case, a
  // compiler can warn when a new kind is left out.
  return token.value;
}

QStringList renderKeyCapTokens(const QList<KeyCapToken>& tokens, const AppL10n& l10n) {
  QStringList labels;
  for (const KeyCapToken& token : tokens)
    labels << renderKeyCapToken(token, l10n);
  return labels;
}

QStringList shortcutKeyCaps(const OrvaneCoordinatorState& state, ShortcutIntent intent,
                            HostPlatform platform, const KeyLabeler& labeler, const AppL10n& l10n) {
  if (state.nativeShortcutOwned)
    return renderKeyCapTokens(state.nativeShortcutState[intent].displayTokens, l10n);
  // Bindings that are not set yet count as unbound, and get() is not called on them.
  if (!state.shortcutBindings.isSet())
    return {};
  const std::optional<StoredChord>& chord = state.shortcutBindings.get()[intent].chord;
  return chord ? chord->displayKeys(platform, labeler) : QStringList();
}

std::optional<QString> shortcutDisplayName(const OrvaneCoordinatorState& state,
                                           ShortcutIntent intent, HostPlatform platform,
                                           const KeyLabeler& labeler, const AppL10n& l10n) {
  if (state.nativeShortcutOwned) {
    const QStringList caps = shortcutKeyCaps(state, intent, platform, labeler, l10n);
    if (caps.isEmpty())
      return std::nullopt;
    // Native caps take this separator on every platform: "⌘" and "K" give "⌘ + K". Stored chords
    // in joinedShortcutLabels use the platform's separator, so there "Ctrl" and "K" give "Ctrl+K"
    // on a host other than macOS.
    return caps.join(QStringLiteral(" + "));
  }
  if (!state.shortcutBindings.isSet())
    return std::nullopt;
  const std::optional<StoredChord>& chord = state.shortcutBindings.get()[intent].chord;
  if (!chord)
    return std::nullopt;
  return chord->displayName(platform, labeler);
}

QString joinedShortcutLabels(const BindingTable& table, HostPlatform platform,
                             const KeyLabeler& labeler, const AppL10n& l10n,
                             const std::optional<NativeShortcutState>& native) {
  QStringList texts;
  for (ShortcutIntent intent : kIntents) {
    // A native table decides alone: an intent without a ref in it is skipped, even when `table`
    // holds a chord for that intent.
    if (native) {
      const NativeShortcutBinding binding = (*native)[intent];
      if (binding.ref)
        texts << renderKeyCapTokens(binding.displayTokens, l10n).join(QStringLiteral(" + "));
    } else if (const std::optional<StoredChord>& chord = table[intent].chord) {
      texts << chord->displayKeys(platform, labeler).join(chordKeySeparator(platform));
    }
  }
  return texts.join(QStringLiteral(", "));
}

}  // namespace orvane
