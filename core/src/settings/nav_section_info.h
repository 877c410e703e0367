#pragma once

#include <QList>
#include <QString>

#include "core/src/settings/nav_section.h"

namespace orvane {

// The sidebar's groups: the everyday sections, then (below a separator labelled "uiSystem") the
// system sections, then the footer, whose account section is reached through the account row
// at the sidebar's foot and is not listed.
enum class SidebarGroup { workspace, system, footer };

// The message key of a section's sidebar label ("navHome", ...).
QString navSectionLabelKey(NavSection section);
// The symbol name of a section ("circle.dotted.circle", ...).
QString navSectionSymbol(NavSection section);
// The sidebar group of a section.
SidebarGroup navSectionGroup(NavSection section);
// The sections of a group, in section order.
QList<NavSection> navSectionsIn(SidebarGroup group);

}  // namespace orvane
