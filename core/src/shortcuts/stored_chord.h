#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <optional>

#include "core/src/ports/port_enums.h"
#include "core/src/shortcuts/hotkey_chord.h"
#include "core/src/shortcuts/hotkey_modifiers.h"
#include "core/src/shortcuts/shortcut_enums.h"

namespace orvane {

// Gives the label of a key identifier ("KeyM" -> "M").
using KeyLabeler = std::function<QString(const QString& key)>;

// A chord as the application-owned binding table keeps it. `key` is a key identifier of the
// "w3c-code" keyspace, absent for shapes without a key. Modifier sets compare by members.
struct StoredChord {
  ChordKind kind = ChordKind::keyed;
  std::optional<QString> key;
  HotkeyModifiers modifiers;

  bool operator==(const StoredChord&) const = default;

  static StoredChord keyed(QString key, HotkeyModifiers modifiers = {}) {
    return {ChordKind::keyed, std::move(key), modifiers};
  }

  // The right Alt key pressed and released alone.
  bool isRightAltTap() const;
  // The form registered with the hot-key port; only a keyed chord with a key has one.
  std::optional<HotkeyChord> asHotkeyChord() const;

  // The modifiers in the platform's order and spelling, then the key's label (from `keyLabel`
  // when given, else ShortcutKeyspace::fallbackLabel).
  QStringList displayKeys(HostPlatform platform, const KeyLabeler& keyLabel = {}) const;
  // The display keys joined with " + " on macOS and "+" elsewhere: "⌥ + M", "Ctrl+Alt+K".
  QString displayName(HostPlatform platform, const KeyLabeler& keyLabel = {}) const;

  // "StoredChord(keyed, control+alt+KeyK)", for logs.
  QString toString() const;
};

inline size_t qHash(const StoredChord& chord, size_t seed = 0) noexcept {
  return qHashMulti(seed, static_cast<int>(chord.kind), chord.key.value_or(QString()),
                    chord.key.has_value(), chord.modifiers.mask());
}

}  // namespace orvane

template <>
struct std::hash<orvane::StoredChord> {
  size_t operator()(const orvane::StoredChord& chord) const noexcept {
    return orvane::qHash(chord);
  }
};
