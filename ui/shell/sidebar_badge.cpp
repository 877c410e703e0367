/*
 * Derives a section's badge from the coordinator state alone, keeping nothing between calls.
 */
#include "ui/shell/sidebar_badge.h"

#include "core/src/settings/nav_section_info.h"

namespace orvane {

std::optional<SidebarBadge> badgeForSection(NavSection section,
                                            const OrvaneCoordinatorState& state) {
  if (navSectionGroup(section) != SidebarGroup::workspace)
    return std::nullopt;
  // Home and History drop their dot once their own page is open.
  const bool elsewhere = state.activeSection != section;
  switch (section) {
    case NavSection::home:
      if (elsewhere && !state.toasts.isEmpty())
        return SidebarDotBadge{};
      return std::nullopt;
    case NavSection::history:
      if (elsewhere && state.selectedHistoryId.has_value())
        return SidebarDotBadge{};
      return std::nullopt;
    case NavSection::tasks:
      // The count goes out even at 0; the row leaves such a badge undrawn.
      return SidebarCountBadge{state.openTaskCount};
    default:
      return std::nullopt;
  }
}

}  // namespace orvane
