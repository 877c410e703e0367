/*
 * Checks which settings program is started for a desktop name, and what is tried when a start
 * fails. The opener gets its lookup and its start as functions, so no real program runs: the
 * lookup answers from the row's installed list, and the start records a command line unless the
 * row says it fails. One test body serves all the rows.
 */
#include <gtest/gtest.h>

#include "platform/src/os/freedesktop/notification_settings_opener.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

struct OpenerRow {
  const char* name;
  QString desktop;
  QStringList installed;
  QStringList failing;  // installed, but they do not start
  QString started;      // "<program> <arguments>", empty when nothing opened
};

// Lets a failing test print the row's name instead of its raw bytes.
void PrintTo(const OpenerRow& row, std::ostream* out) {
  *out << row.name;
}

class NotificationSettingsOpenerTest : public ::testing::TestWithParam<OpenerRow> {};

TEST_P(NotificationSettingsOpenerTest, StartsTheFirstInstalledProgramOfTheTable) {
  const OpenerRow& row = GetParam();
  QStringList starts;
  const NotificationSettingsOpener opener(
      [&row](const QString& program) {
        // A null string tells the opener that the program is not installed.
        return row.installed.contains(program) ? QStringLiteral("/usr/bin/") + program : QString();
      },
      [&](const QString& path, const QStringList& arguments) {
        // Turns the path from the lookup back into the bare name used in the rows:
        // "/usr/bin/systemsettings" becomes "systemsettings".
        const QString program = path.section(u'/', -1);
        if (row.failing.contains(program))
          return false;
        // Failed starts return before this, so the list holds successful ones; more than one entry
        // would mean that the opener went on after a success.
        starts << (QStringList{program} + arguments).join(u' ');
        return true;
      });
  EXPECT_EQ(opener.open(row.desktop), !row.started.isEmpty());
  EXPECT_EQ(starts, row.started.isEmpty() ? QStringList() : QStringList{row.started});
}

// The first two rows have the same programs installed, so the desktop name alone decides between
// them. "ubuntu:GNOME" shows that the name may be a colon-separated list.
INSTANTIATE_TEST_SUITE_P(
    Rows, NotificationSettingsOpenerTest,
    ::testing::Values(OpenerRow{"gnome",
                                "ubuntu:GNOME",
                                {"gnome-control-center", "systemsettings"},
                                {},
                                "gnome-control-center notifications"},
                      OpenerRow{"kde_first_on_kde",
                                "KDE",
                                {"gnome-control-center", "systemsettings"},
                                {},
                                "systemsettings kcm_notifications"},
                      OpenerRow{"other_desktop_falls_back",
                                "XFCE",
                                {"systemsettings"},
                                {},
                                "systemsettings kcm_notifications"},
                      OpenerRow{"failed_start_tries_next",
                                "GNOME",
                                {"gnome-control-center", "mate-notification-properties"},
                                {"gnome-control-center"},
                                "mate-notification-properties"},
                      OpenerRow{"none_installed", "GNOME", {}, {}, ""}),
    [](const ::testing::TestParamInfo<OpenerRow>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
