#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/key_cap_token.h"
#include "core/src/shortcuts/native_shortcut_state.h"
#include "core/src/shortcuts/stored_chord.h"
#include "ui/kit/l10n/app_l10n.h"

namespace orvane {

// The key caps of the native shortcut table: modifiers as their symbols ("fn" as "Fn"), literal
// texts as they are, message keys in `l10n`, and unresolved codes as "Key <code>".
QString renderKeyCapToken(const KeyCapToken& token, const AppL10n& l10n);
QStringList renderKeyCapTokens(const QList<KeyCapToken>& tokens, const AppL10n& l10n);

// The key caps of an intent's shortcut, from whichever side owns the table; empty when
// unbound.
QStringList shortcutKeyCaps(const OrvaneCoordinatorState& state, ShortcutIntent intent,
                            HostPlatform platform, const KeyLabeler& labeler, const AppL10n& l10n);
// One text for the intent's shortcut, or none when unbound.
std::optional<QString> shortcutDisplayName(const OrvaneCoordinatorState& state,
                                           ShortcutIntent intent, HostPlatform platform,
                                           const KeyLabeler& labeler, const AppL10n& l10n);
// All bound shortcuts in intent order, one text each, joined with ", ".
QString joinedShortcutLabels(const BindingTable& table, HostPlatform platform,
                             const KeyLabeler& labeler, const AppL10n& l10n,
                             const std::optional<NativeShortcutState>& native = std::nullopt);

}  // namespace orvane
