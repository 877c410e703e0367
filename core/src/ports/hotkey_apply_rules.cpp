/*
 * Splits applying shortcuts into a step before the platform call and one after it. plan() chooses
 * the bindings to send and records local refusals; results() merges those refusals with the
 * platform's answers. Both follow the kept list, so the same plan must be passed on for the
 * results to match the bindings in number and order.
 */
#include "core/src/ports/hotkey_apply_rules.h"

#include <set>

namespace orvane {

std::optional<QString> HotkeyApplyRules::refusalReason(const HotkeyChord& chord) {
  // The right Alt key tapped alone is the one chord that needs no modifier.
  if (chord.key == u"AltRight" && chord.modifiers.isEmpty())
    return std::nullopt;
  // Tested before the modifiers, so a chord lacking both reports "empty_key".
  if (chord.key.trimmed().isEmpty())
    return QStringLiteral("empty_key");
  if (chord.modifiers.isEmpty())
    return QStringLiteral("modifier_required");
  return std::nullopt;
}

HotkeyApplyPlan HotkeyApplyRules::plan(const QList<HotkeyBinding>& bindings, bool refuseLocally,
                                       const Logger& logger) {
  HotkeyApplyPlan plan;
  std::set<ShortcutIntent> seen;
  for (const auto& binding : bindings) {
    // A later binding of the same intent is dropped even if the first is then refused; it is no
    // fallback.
    if (!seen.insert(binding.intent).second)
      continue;
    plan.kept.append(binding);
    // Without local refusal, every kept binding goes to the platform.
    const auto reason = refuseLocally ? refusalReason(binding.chord) : std::nullopt;
    if (!reason) {
      plan.toRegister.append(binding);
      continue;
    }
    logger.warning(QStringLiteral("refusing to register ") + toWireName(binding.intent) +
                   QStringLiteral(" = ") + binding.chord.toString() + QStringLiteral(": ") +
                   *reason);
    plan.refusals.emplace(
        binding.intent,
        HotkeyRegistrationResult{binding.intent, HotkeyRegistrationStatus::unsupportedShape,
                                 *reason, std::nullopt});
  }
  return plan;
}

QList<HotkeyRegistrationResult> HotkeyApplyRules::results(
    const HotkeyApplyPlan& plan, const QList<HotkeyRegistrationResult>& platformResults) {
  std::map<ShortcutIntent, HotkeyRegistrationResult> answered;
  for (const auto& result : platformResults)
    answered.emplace(result.intent, result);  // the first result of an intent counts

  QList<HotkeyRegistrationResult> results;
  // Walking the kept list ignores platform answers for intents that were not asked about.
  for (const auto& binding : plan.kept) {
    if (const auto refusal = plan.refusals.find(binding.intent); refusal != plan.refusals.end()) {
      results.append(refusal->second);
    } else if (const auto found = answered.find(binding.intent); found != answered.end()) {
      results.append(found->second);
    } else {
      results.append({binding.intent, HotkeyRegistrationStatus::unknownFailure,
                      QStringLiteral("missing_result"), std::nullopt});
    }
  }
  return results;
}

}  // namespace orvane
