#include "core/src/settings/nav_section_info.h"

#include <array>

namespace orvane {

namespace {

struct SectionInfo {
  NavSection section;
  const char* labelKey;
  SidebarGroup group;
};

constexpr std::array<SectionInfo, 7> kSections{{
    {NavSection::home, "navHome", SidebarGroup::workspace},
    {NavSection::voiceInput, "navVoiceInput", SidebarGroup::workspace},
    {NavSection::meeting, "navMeeting", SidebarGroup::workspace},
    {NavSection::history, "navHistory", SidebarGroup::workspace},
    {NavSection::tasks, "navTasks", SidebarGroup::workspace},
    {NavSection::account, "navAccount", SidebarGroup::system},
    {NavSection::settings, "navSettings", SidebarGroup::system},
}};

const SectionInfo& infoOf(NavSection section) {
  for (const SectionInfo& info : kSections)
    if (info.section == section)
      return info;
  return kSections.front();
}

}  // namespace

QString navSectionLabelKey(NavSection section) {
  return QString::fromLatin1(infoOf(section).labelKey);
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
