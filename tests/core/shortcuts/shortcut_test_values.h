/*
 * Gives the shortcut tests compact inputs and readable failure output. The builders sit in the
 * nested shortcut_test namespace, which tests import explicitly, while the printers sit in orvane
 * beside the printed types, because GoogleTest finds PrintTo through argument-dependent lookup.
 * Moving the printers into the nested namespace would hide them from that lookup.
 */
#pragma once

// Short builders and GoogleTest printers for the shortcut tests.

#include <ostream>

#include "core/src/shortcuts/binding_table.h"
#include "core/src/shortcuts/shortcut_capture_outcome.h"
#include "core/src/shortcuts/shortcut_validation_failure.h"
#include "core/src/shortcuts/stored_chord.h"
#include "tests/support/qt_printers.h"

namespace orvane {

namespace shortcut_test {

using M = HotkeyModifier;
using I = ShortcutIntent;
using P = HostPlatform;
using E = ShortcutValidationError;

inline StoredChord keyed(const char* key, HotkeyModifiers modifiers = {}) {
  return StoredChord::keyed(QString::fromUtf8(key), modifiers);
}
inline ShortcutBinding bound(StoredChord chord, TriggerMode trigger = TriggerMode::toggle) {
  return ShortcutBinding{std::move(chord), trigger};
}
// Order is voiceInput, meeting, quickCapture; all three use the default toggle trigger.
inline BindingTable seeds() {
  return {bound(keyed("AltRight")), bound(keyed("KeyM", {M::alt})), bound(keyed("KeyA", {M::alt}))};
}

}  // namespace shortcut_test

// The WireEnum constraint keeps this template from taking over the printing of unrelated types.
template <WireEnum T>
void PrintTo(const T& value, std::ostream* os) {
  *os << toText(value).toStdString();
}

inline void PrintTo(const StoredChord& chord, std::ostream* os) {
  *os << chord.toString().toStdString();
}
// The label needs a platform, so Windows spelling is used throughout, even when the failing case
// concerns macOS.
inline void PrintTo(const ShortcutBinding& binding, std::ostream* os) {
  *os << binding.diagnosticLabel(HostPlatform::windows).toStdString();
}
inline void PrintTo(const BindingTable& table, std::ostream* os) {
  *os << "{voiceInput: " << table.voiceInput.diagnosticLabel(HostPlatform::windows).toStdString()
      << ", meeting: " << table.meeting.diagnosticLabel(HostPlatform::windows).toStdString()
      << ", quickCapture: "
      << table.quickCapture.diagnosticLabel(HostPlatform::windows).toStdString() << "}";
}
inline void PrintTo(const ShortcutValidationFailure& failure, std::ostream* os) {
  *os << toText(failure.error).toStdString() << "("
      << failure.rejectionReason.value_or("-").toStdString() << ", "
      << toText(failure.platform).toStdString() << ")";
}
// Whatever is neither a chord nor invalid prints as cancelled, so a new alternative would need its
// own branch here.
inline void PrintTo(const ShortcutCaptureOutcome& outcome, std::ostream* os) {
  if (const auto* chord = std::get_if<ShortcutCaptureChord>(&outcome))
    *os << "chord " << chord->chord.toString().toStdString();
  else if (const auto* invalid = std::get_if<ShortcutCaptureInvalid>(&outcome))
    *os << "invalid " << toText(invalid->error).toStdString();
  else
    *os << "cancelled";
}

}  // namespace orvane
