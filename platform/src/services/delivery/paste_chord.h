#pragma once

#include <cstdint>
#include <vector>

#include "platform/src/os/injected_key_registry.h"

namespace orvane::platform {

// The keycodes of the paste chord in the current keymap.
struct PasteKeycodes {
  std::uint32_t control = 0;
  std::uint32_t shift = 0;
  std::uint32_t v = 0;
};

// The key edges of one paste, in sending order: a key-up for every held modifier key, then
// Control+V, or Control+Shift+V for a terminal.
std::vector<KeyEdge> pasteKeyEdges(const std::vector<std::uint32_t>& heldModifiers,
                                   const PasteKeycodes& keys, bool terminal);

}  // namespace orvane::platform
