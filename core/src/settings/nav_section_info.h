#pragma once

#include <QList>
#include <QString>

#include "core/src/settings/nav_section.h"

namespace orvane {

// The sidebar's two groups: the everyday sections, then (below a separator labelled
// "uiSystem") the system sections.
enum class SidebarGroup { workspace, system };

// The message key of a section's sidebar label ("navHome", ...).
QString navSectionLabelKey(NavSection section);
// The sidebar group of a section. The account has its own row at the sidebar's foot; it is
// counted with the system sections.
SidebarGroup navSectionGroup(NavSection section);
// The sections of a group, in section order.
QList<NavSection> navSectionsIn(SidebarGroup group);

}  // namespace orvane
