#pragma once

#include <QList>
#include <QString>
#include <map>
#include <optional>

#include "core/src/ports/hotkey_registration_result.h"
#include "core/src/shortcuts/hotkey_binding.h"
#include "core/src/util/logger.h"

namespace orvane {

// What HotkeyApplyRules::plan decided before asking the platform.
struct HotkeyApplyPlan {
  // The first binding of each intent, in the order given; one result comes back per entry.
  QList<HotkeyBinding> kept;
  // The kept bindings to send to the platform, in order.
  QList<HotkeyBinding> toRegister;
  // Bindings refused without asking the platform, by intent.
  std::map<ShortcutIntent, HotkeyRegistrationResult> refusals;

  bool operator==(const HotkeyApplyPlan&) const = default;
};

// The rules of HotkeyPort::apply that need no platform, shared by every implementation:
//   auto plan = HotkeyApplyRules::plan(bindings, !nativeOwnsTable, logger);
//   auto answered = <register plan.toRegister with the platform>;
//   co_return HotkeyApplyRules::results(plan, answered);
class HotkeyApplyRules {
 public:
  // Why the chord cannot be registered: "empty_key" for a key that is empty after trimming,
  // "modifier_required" for a chord without modifiers other than "AltRight" alone.
  static std::optional<QString> refusalReason(const HotkeyChord& chord);

  // Keeps the first binding of each intent and, with `refuseLocally` (off once the native side
  // owns the table and judges chords itself), refuses unregistrable chords with
  // `unsupportedShape` and the reason as detail, logging a warning for each.
  static HotkeyApplyPlan plan(const QList<HotkeyBinding>& bindings, bool refuseLocally,
                              const Logger& logger = Logger("orvane.platform.hotkeys"));

  // One result per kept binding, in order: its local refusal, else the platform's first result
  // for its intent, else `unknownFailure` with detail "missing_result".
  static QList<HotkeyRegistrationResult> results(
      const HotkeyApplyPlan& plan, const QList<HotkeyRegistrationResult>& platformResults);
};

}  // namespace orvane
