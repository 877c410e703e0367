#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "platform/src/os/injected_key_registry.h"

namespace orvane::platform {

// The chord a paste is sent with, and so the selection the target reads.
enum class PasteChord {
  controlV,       // the CLIPBOARD selection
  controlShiftV,  // a terminal's CLIPBOARD paste
  shiftInsert,    // a terminal that pastes the PRIMARY selection (xterm, urxvt)
};

// The chord for a window with this WM_CLASS: the terminal table's for a terminal, Control+V for
// any other window.
PasteChord pasteChordFor(const QString& windowClass, const QString& instance);

// Whether the target of `chord` reads the PRIMARY selection rather than the CLIPBOARD.
bool readsPrimarySelection(PasteChord chord);

// The keycodes of the paste chords in the current keymap; 0 for a key the keymap lacks.
struct PasteKeycodes {
  std::uint32_t control = 0;
  std::uint32_t shift = 0;
  std::uint32_t v = 0;
  std::uint32_t insert = 0;
};

// The key edges of one paste, in sending order: a key-up for every held modifier key, then the
// chord (modifiers down, key down and up, modifiers up in reverse order).
std::vector<KeyEdge> pasteKeyEdges(const std::vector<std::uint32_t>& heldModifiers,
                                   const PasteKeycodes& keys, PasteChord chord);

}  // namespace orvane::platform
