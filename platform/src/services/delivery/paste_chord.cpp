/*
 * Builds the ordered key presses and releases of one paste. Held modifiers go up first, so they
 * cannot combine with the chord, and are not pressed again afterwards.
 */
#include "platform/src/services/delivery/paste_chord.h"

namespace orvane::platform {

std::vector<KeyEdge> pasteKeyEdges(const std::vector<std::uint32_t>& heldModifiers,
                                   const PasteKeycodes& keys, bool terminal) {
  std::vector<KeyEdge> edges;
  for (const std::uint32_t held : heldModifiers)
    edges.push_back({held, false});
  edges.push_back({keys.control, true});
  if (terminal)
    edges.push_back({keys.shift, true});
  // With two modifiers held, a terminal paste comes to 2 + 6 = 8 edges.
  edges.push_back({keys.v, true});
  edges.push_back({keys.v, false});
  if (terminal)
    edges.push_back({keys.shift, false});
  edges.push_back({keys.control, false});
  return edges;
}

}  // namespace orvane::platform
