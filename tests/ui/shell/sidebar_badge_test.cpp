// Which sections show a badge in which state.
#include <gtest/gtest.h>

#include "core/src/settings/nav_section_info.h"
#include "tests/support/ui/ui_fixtures.h"
#include "ui/shell/sidebar_badge.h"

namespace orvane {
namespace {

// Checks badgeForSection against a table, then the section lists of the sidebar's groups. Each row
// gives the section asked about, the active section, an open task count and whether a record is
// selected or toasts are present. The test body builds a fresh state from these inputs, leaving
// its other fields at their defaults, and compares the optional badge.
struct BadgeCase {
  const char* name;
  NavSection section;
  NavSection active;
  int openTasks;
  bool recordSelected;
  bool toasts;
  // Empty means no badge at all, which differs from a count badge of 0.
  std::optional<SidebarBadge> expected;
};

class SidebarBadgeTest : public ::testing::TestWithParam<BadgeCase> {};

TEST_P(SidebarBadgeTest, BadgeOfTheSectionInTheState) {
  const BadgeCase& c = GetParam();
  OrvaneCoordinatorState state;
  state.activeSection = c.active;
  state.openTaskCount = c.openTasks;
  // Just the selected id is set and no record is put in the history, so the dot depends on the
  // selection alone.
  if (c.recordSelected)
    state.selectedHistoryId = QStringLiteral("record-1");
  if (c.toasts)
    state.toasts = test::fixtures::toasts();
  EXPECT_EQ(badgeForSection(c.section, state), c.expected);
}

const SidebarBadge kDot = SidebarDotBadge{};

// The history and home rows each start from a case with a dot and flip one input at a time: first
// the active section, then the record or the toasts. The last three rows turn on 5 open tasks, a
// selected record and toasts together, so a badge leaking from another section would show.
INSTANTIATE_TEST_SUITE_P(
    Table, SidebarBadgeTest,
    ::testing::Values(BadgeCase{"threeOpenTasks", NavSection::tasks, NavSection::home, 3, false,
                                false, SidebarCountBadge{3}},
                      // A count of 0 is a badge that draws nothing.
                      BadgeCase{"noOpenTasks", NavSection::tasks, NavSection::home, 0, false, false,
                                SidebarCountBadge{0}},
                      BadgeCase{"historyDotElsewhere", NavSection::history, NavSection::home, 0,
                                true, false, kDot},
                      BadgeCase{"historyNoDotWhileActive", NavSection::history, NavSection::history,
                                0, true, false, std::nullopt},
                      BadgeCase{"historyNoDotWithoutRecord", NavSection::history, NavSection::home,
                                0, false, false, std::nullopt},
                      BadgeCase{"homeDotWithToastsElsewhere", NavSection::home, NavSection::tasks,
                                0, false, true, kDot},
                      BadgeCase{"homeNoDotWhileActive", NavSection::home, NavSection::home, 0,
                                false, true, std::nullopt},
                      BadgeCase{"homeNoDotWithoutToasts", NavSection::home, NavSection::tasks, 0,
                                false, false, std::nullopt},
                      BadgeCase{"settingsNeverHasOne", NavSection::settings, NavSection::home, 5,
                                true, true, std::nullopt},
                      BadgeCase{"accountNeverHasOne", NavSection::account, NavSection::home, 5,
                                true, true, std::nullopt},
                      BadgeCase{"meetingHasNone", NavSection::meeting, NavSection::home, 5, true,
                                true, std::nullopt}),
    [](const ::testing::TestParamInfo<BadgeCase>& info) { return std::string(info.param.name); });

// Whole lists are compared, so the order of the sections counts as well as their membership. A
// section added to a group must be added here too.
TEST(SidebarGroupsTest, WorkspaceThenSettingsAloneAndTheAccountOnlyInTheFooter) {
  EXPECT_EQ(navSectionsIn(SidebarGroup::workspace),
            (QList<NavSection>{NavSection::home, NavSection::voiceInput, NavSection::meeting,
                               NavSection::history, NavSection::tasks}));
  EXPECT_EQ(navSectionsIn(SidebarGroup::system), QList<NavSection>{NavSection::settings});
  EXPECT_EQ(navSectionsIn(SidebarGroup::footer), QList<NavSection>{NavSection::account});
}

}  // namespace
}  // namespace orvane
