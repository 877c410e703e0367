#pragma once

#include <optional>
#include <variant>

#include "core/src/orchestration/orvane_coordinator_state.h"
#include "core/src/settings/nav_section.h"

namespace orvane {

// A small dot beside a section's label.
struct SidebarDotBadge {
  bool operator==(const SidebarDotBadge&) const = default;
};

// A number beside a section's label (nothing shows below 1).
struct SidebarCountBadge {
  int count = 0;
  bool operator==(const SidebarCountBadge&) const = default;
};

using SidebarBadge = std::variant<SidebarDotBadge, SidebarCountBadge>;

// The badge of a section in a state, or none. Only the workspace sections have badges: Home a
// dot while toasts show elsewhere, History a dot while a record is selected elsewhere, Memos
// the number of open tasks.
std::optional<SidebarBadge> badgeForSection(NavSection section,
                                            const OrvaneCoordinatorState& state);

}  // namespace orvane
