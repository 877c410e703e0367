/*
 * Checks which scene is chosen for the application in the foreground, given its identifier and the
 * host platform. The main table covers bundle ids, executable names and paths, window classes and
 * desktop-file ids; identifiers without a match end in the writing scene. Terminals get two
 * further checks, one over fixed names and one over the shared table of terminal window classes,
 * so that table and the resolver can't drift apart unnoticed.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "core/src/util/terminal_window_classes.h"

#include "core/src/scenes/foreground_app_style_resolver.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

struct ResolverCase {
  // Becomes part of the test's name, so it must be unique and use only letters, digits and
  // underscores.
  const char* name;
  HostPlatform platform;
  // May be absent, which is a separate case from a blank text and is expected to give writing as
  // well.
  std::optional<QString> identifier;
  QString scene;
};

class ForegroundAppStyleResolverCases : public testing::TestWithParam<ResolverCase> {};

TEST_P(ForegroundAppStyleResolverCases, ResolvesTheScene) {
  const ResolverCase& c = GetParam();
  EXPECT_EQ(ForegroundAppStyleResolver::sceneIdForApp(c.identifier, c.platform), c.scene);
}

// These helpers take plain strings, so the row without an identifier and the rows for mobile
// platforms are built directly.
ResolverCase mac(const char* name, const char* id, const char* scene) {
  return {name, HostPlatform::macos, QString::fromUtf8(id), QString::fromUtf8(scene)};
}
ResolverCase win(const char* name, const char* id, const char* scene) {
  return {name, HostPlatform::windows, QString::fromUtf8(id), QString::fromUtf8(scene)};
}
ResolverCase lin(const char* name, const char* id, const char* scene) {
  return {name, HostPlatform::linux, QString::fromUtf8(id), QString::fromUtf8(scene)};
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForegroundAppStyleResolverCases,
    testing::Values(
        mac("mac_mail_upper_case_with_spaces", "  COM.APPLE.MAIL ", "email"),
        mac("mac_tencent_prefix", "com.tencent.meeting", "messaging"),
        mac("mac_vscode_with_letters_appended", "com.microsoft.vscodeinsiders", "writing"),
        mac("mac_outlook_prefix", "com.microsoft.outlook.helper", "email"),
        mac("mac_github_prefix_wins_over_later_groups", "com.github.atom", "code"),
        mac("mac_terminal", "com.googlecode.iterm2", "terminal"),
        mac("mac_unknown", "com.example.app", "writing"),
        win("win_full_path", "C:\\Program Files\\Slack\\slack.exe", "messaging"),
        win("win_insiders_mixed_case", "Code - Insiders.EXE", "code"),
        win("win_jetbrains_prefix", "pycharm64.exe", "code"),
        win("win_terminal", "wezterm-gui.exe", "terminal"), win("win_whitespace", "   ", "writing"),
        lin("linux_executable_name", "slack", "messaging"),
        lin("linux_executable_path", "/usr/bin/kitty", "terminal"),
        lin("linux_wm_class", "Alacritty", "terminal"),
        lin("linux_wm_class_prefix", "wezterm-gui", "terminal"),
        lin("linux_desktop_file_id", "code.desktop", "code"),
        lin("linux_reverse_domain_desktop_id", "org.telegram.desktop.desktop", "messaging"),
        lin("linux_reverse_domain_app_id", "com.mitchellh.ghostty", "terminal"),
        lin("linux_jetbrains_prefix", "jetbrains-idea", "writing"),
        lin("linux_idea_executable", "idea.sh", "code"),
        lin("linux_thunderbird", "thunderbird", "email"),
        lin("linux_firefox", "firefox", "writing"),
        lin("linux_gnome_terminal_instance", "gnome-terminal-server", "terminal"),
        lin("linux_only_suffix", ".desktop", "writing"),
        ResolverCase{"linux_none", HostPlatform::linux, std::nullopt, QStringLiteral("writing")},
        ResolverCase{"ios_always_writing", HostPlatform::ios, QStringLiteral("slack.exe"),
                     QStringLiteral("writing")},
        ResolverCase{"android_always_writing", HostPlatform::android,
                     QStringLiteral("com.apple.mail"), QStringLiteral("writing")}),
    [](const testing::TestParamInfo<ResolverCase>& info) { return std::string(info.param.name); });

// The same choice, but returned as the whole scene. A missing application and one with default
// fields both end in writing, so callers get a usable scene either way.
TEST(ForegroundAppStyleResolverTest, SceneForAppGivesTheCatalogScene) {
  EXPECT_EQ(ForegroundAppStyleResolver::sceneForApp(
                ForegroundApp{QStringLiteral("kitty"), QStringLiteral("kitty"), true},
                HostPlatform::linux)
                .id,
            QStringLiteral("terminal"));
  EXPECT_EQ(ForegroundAppStyleResolver::sceneForApp(std::nullopt, HostPlatform::macos).id,
            QStringLiteral("writing"));
  EXPECT_EQ(ForegroundAppStyleResolver::sceneForApp(ForegroundApp{}, HostPlatform::windows).id,
            QStringLiteral("writing"));
}

// The application ids that the native side reports for the terminals it pastes into with
// Control+Shift+V: the WM_CLASS class of a window without a desktop-file id, else that id.
class TerminalAppIdCases : public testing::TestWithParam<const char*> {};

TEST_P(TerminalAppIdCases, ResolvesToTheTerminalScene) {
  EXPECT_EQ(
      ForegroundAppStyleResolver::sceneIdForApp(QString::fromUtf8(GetParam()), HostPlatform::linux),
      QStringLiteral("terminal"));
}

// The spellings differ in letter case and form on purpose. Both Xfce4-terminal and xfce4-terminal
// must resolve, and the WezTerm id must work with and without its .desktop suffix.
INSTANTIATE_TEST_SUITE_P(Linux, TerminalAppIdCases,
                         testing::Values("XTerm", "URxvt", "Gnome-terminal", "org.gnome.Terminal",
                                         "konsole", "org.kde.konsole", "kitty", "Alacritty",
                                         "Xfce4-terminal", "xfce4-terminal", "Tilix",
                                         "com.gexperts.Tilix", "Terminator", "st-256color",
                                         "org.wezfurlong.wezterm",
                                         "org.wezfurlong.wezterm.desktop"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names can't hold dots or hyphens, so st-256color becomes
                           // st_256color. Two values that differ only in such characters would end
                           // up with the same name, which the framework rejects.
                           std::string name;
                           // The cast is needed because isalnum is undefined for negative values,
                           // and a plain char can be negative.
                           for (const char c : std::string(info.param))
                             name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(TerminalWindowClassTable, EveryRowResolvesToTheTerminalScene) {
  // A terminal added to the table but unknown to the resolver fails here. The class, the instance
  // and the desktop id are each tried alone, as any of them can be the identifier.
  for (const TerminalWindowClass& row : terminalWindowClasses()) {
    for (const char* name : {row.windowClass, row.instance, row.desktopId}) {
      // An empty field means the row has no such name, so there is nothing to resolve.
      if (name[0] == '\0')
        continue;
      SCOPED_TRACE(name);
      EXPECT_EQ(
          ForegroundAppStyleResolver::sceneIdForApp(QString::fromUtf8(name), HostPlatform::linux),
          QStringLiteral("terminal"));
    }
  }
}

}  // namespace
}  // namespace orvane
