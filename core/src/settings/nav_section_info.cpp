/*
 * Answers questions about a section's label, symbol and group from one table. Single-section
 * lookups go through infoOf(), while navSectionsIn() filters the same rows, so both always agree
 * on the group.
 */
#include "core/src/settings/nav_section_info.h"

#include <array>

namespace orvane {

namespace {

struct SectionInfo {
  NavSection section;
  const char* labelKey;
  const char* symbol;
  SidebarGroup group;
};

// Row order is the order navSectionsIn() returns, so it must follow the enum. The count must match
// the rows: with 8 and only seven rows, the zeroed last entry would list home twice in the
// workspace group.
constexpr std::array<SectionInfo, 7> kSections{{
    {NavSection::home, "navHome", "circle.dotted.circle", SidebarGroup::workspace},
    {NavSection::voiceInput, "navVoiceInput", "waveform", SidebarGroup::workspace},
    {NavSection::meeting, "navMeeting", "bubble.left.and.bubble.right", SidebarGroup::workspace},
    {NavSection::history, "navHistory", "clock", SidebarGroup::workspace},
    {NavSection::tasks, "navTasks", "note.text", SidebarGroup::workspace},
    {NavSection::account, "navAccount", "person.crop.circle", SidebarGroup::footer},
    {NavSection::settings, "navSettings", "sun.max", SidebarGroup::system},
}};

const SectionInfo& infoOf(NavSection section) {
  for (const SectionInfo& info : kSections)
    if (info.section == section)
      return info;
  // A section without a row gets home's data instead of an error.
  return kSections.front();
}

}  // namespace

QString navSectionLabelKey(NavSection section) {
  return QString::fromLatin1(infoOf(section).labelKey);
}

QString navSectionSymbol(NavSection section) {
  return QString::fromLatin1(infoOf(section).symbol);
}

SidebarGroup navSectionGroup(NavSection section) {
  return infoOf(section).group;
}

QList<NavSection> navSectionsIn(SidebarGroup group) {
  QList<NavSection> sections;
  for (const SectionInfo& info : kSections)
    if (info.group == group)
      sections << info.section;
  return sections;
}

}  // namespace orvane
