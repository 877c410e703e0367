/*
 * Picks a scene id for the application in front by testing its identifier against fixed, ordered
 * tables, then fetches that scene from SceneCatalog. The platform chooses the path: macOS uses the
 * bundle table, Windows the executable table, and Linux tries a terminal check, then both tables
 * in turn. Each path first normalizes the identifier, and whatever stays unmatched becomes
 * "writing". The tables hold lower-case text because normalize() lowers the input and the
 * comparisons are case-sensitive.
 */
#include "core/src/scenes/foreground_app_style_resolver.h"

#include <algorithm>

#include "core/src/scenes/scene_catalog.h"
#include "core/src/util/terminal_window_classes.h"

namespace orvane {

namespace {

// The fallback id must exist in SceneCatalog, since scene() answers an unknown id with the
// automatic scene instead.
const QString kWriting = QStringLiteral("writing");

// Entries must be lower case and Latin-1: they are converted with fromLatin1 and stored as they
// are, so a capital letter here could not match a normalized identifier.
ForegroundSceneGroup group(const char* sceneId, std::initializer_list<const char*> exact,
                           std::initializer_list<const char*> prefixes) {
  ForegroundSceneGroup result;
  result.sceneId = QString::fromLatin1(sceneId);
  for (const char* entry : exact)
    result.exact.insert(QString::fromLatin1(entry));
  for (const char* entry : prefixes)
    result.prefixes.append(QString::fromLatin1(entry));
  return result;
}

// Lower case, trimmed, the last path component; none when nothing is left.
std::optional<QString> normalize(const std::optional<QString>& identifier) {
  if (!identifier)
    return std::nullopt;
  // Trimming comes before the path is cut, so it removes blanks around the whole identifier.
  // "C:\Apps\Slack.exe " becomes "c:\apps\slack.exe" and then "slack.exe".
  QString normalized = identifier->toLower().trimmed();
  // Both separators are checked on every platform. lastIndexOf gives -1 when there is none, so the
  // larger result is the last separator of either kind, or -1 for a plain name.
  const qsizetype slash = std::max(normalized.lastIndexOf(u'/'), normalized.lastIndexOf(u'\\'));
  if (slash >= 0)
    normalized = normalized.mid(slash + 1);
  // This catches blank input as well as a path that ends in a separator: "/usr/bin/" leaves
  // nothing after the last slash.
  if (normalized.isEmpty())
    return std::nullopt;
  return normalized;
}

// The first group that holds the identifier exactly (or, with `exactSuffix`, the identifier
// followed by it) or whose prefix it starts with.
std::optional<QString> match(const QString& identifier, const QList<ForegroundSceneGroup>& groups,
                             const QString& exactSuffix = {}) {
  // List order settles overlaps, because a group's exact names and its prefixes are both tried
  // before the next group is looked at. An exact entry in a later group therefore loses to a
  // prefix in an earlier one.
  for (const ForegroundSceneGroup& candidate : groups) {
    // The suffix applies to exact names only. With ".exe", "slack" is looked up as "slack" and
    // then as "slack.exe"; prefixes are compared with the bare identifier.
    if (candidate.exact.contains(identifier) ||
        (!exactSuffix.isEmpty() && candidate.exact.contains(identifier + exactSuffix)))
      return candidate.sceneId;
    for (const QString& prefix : candidate.prefixes) {
      if (identifier.startsWith(prefix))
        return candidate.sceneId;
    }
  }
  return std::nullopt;
}

QString classify(const std::optional<QString>& identifier,
                 const QList<ForegroundSceneGroup>& groups) {
  const std::optional<QString> normalized = normalize(identifier);
  // Without an identifier there is nothing to look up, so the result is the same as for an unknown
  // application.
  if (!normalized)
    return kWriting;
  return match(*normalized, groups).value_or(kWriting);
}

}  // namespace

// Terminal must stay ahead of code: "com.github.wez.wezterm" is an exact terminal entry, but it
// also starts with the code prefix "com.github.". Prefixes here end in a dot so that they stop at
// a whole name part, which is why "com.linear" needs its own exact entry beside "com.linear.".
const QList<ForegroundSceneGroup>& ForegroundAppStyleResolver::bundleIdentifierGroups() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // and later calls cost no rebuilding.
  static const QList<ForegroundSceneGroup> groups = {
      group("messaging",
            {"com.tinyspeck.slackmacgap", "com.larksuite.lark", "com.larksuite.feishu",
             "com.tencent.xinwechat", "com.tencent.weworkmac", "com.alibaba.dingtalkmac",
             "com.hnc.discord", "org.telegram.desktop", "com.whatsapp.desktop"},
            {"com.larksuite.", "com.tencent.", "com.alibaba.dingtalk", "com.discord."}),
      group("terminal",
            {"com.apple.terminal", "com.googlecode.iterm2", "dev.warp.warp-stable", "dev.warp.warp",
             "com.github.wez.wezterm", "org.alacritty", "net.kovidgoyal.kitty",
             "com.mitchellh.ghostty"},
            {"dev.warp."}),
      group("code",
            {"com.microsoft.vscode", "com.todesktop.230313mzl4w4u92", "com.cursor.cursor",
             "com.apple.dt.xcode"},
            {"com.jetbrains.", "com.github.", "io.zed.", "com.sublimetext.", "com.panic."}),
      group("prompt",
            {"com.openai.chat", "com.anthropic.claudefordesktop", "ai.perplexity.mac",
             "com.poe.desktop"},
            {"com.openai.", "com.anthropic.", "ai.perplexity."}),
      group("task", {"com.linear", "com.atlassian.jira", "com.trello.trellomac"},
            {"com.linear.", "com.atlassian.", "com.trello."}),
      group("email",
            {"com.apple.mail", "com.microsoft.outlook", "com.mimestream.mimestream",
             "com.superhuman.superhuman"},
            {"com.microsoft.outlook.", "com.superhuman."}),
      group("writing",
            {"notion.id", "com.apple.notes", "com.apple.pages", "md.obsidian",
             "com.craftdocs.macos", "com.microsoft.word", "com.google.chrome", "com.apple.safari",
             "company.thebrowser.browser"},
            {"com.notion.", "com.craftdocs."}),
  };
  return groups;
}

// Prefixes here have no closing dot, so they also take variants of a name: "idea" matches
// "idea64.exe". Names without a prefix need the full file name: "code.exe" is code, while
// "codeblocks.exe" falls through to writing. Command shells are split between groups, with
// "bash.exe" under terminal and "cmd.exe" and "powershell.exe" under code. The Linux path reads
// this table too, so an edit here changes both platforms.
const QList<ForegroundSceneGroup>& ForegroundAppStyleResolver::executableNameGroups() {
  static const QList<ForegroundSceneGroup> groups = {
      group("messaging",
            {"slack.exe", "lark.exe", "feishu.exe", "wechat.exe", "weixin.exe", "wechatapp.exe",
             "wxwork.exe", "dingtalk.exe", "discord.exe", "telegram.exe", "whatsapp.exe", "qq.exe",
             "teams.exe", "ms-teams.exe"},
            {"lark", "feishu", "wechat", "weixin", "wxwork", "dingtalk", "discord", "telegram"}),
      group("terminal",
            {"mintty.exe", "bash.exe", "wsl.exe", "git-bash.exe", "wezterm-gui.exe",
             "alacritty.exe", "hyper.exe", "tabby.exe", "wezterm.exe", "kitty.exe", "ghostty.exe",
             "warp.exe", "putty.exe"},
            {"wezterm", "warp"}),
      group("code",
            {"cmd.exe", "powershell.exe", "pwsh.exe", "windowsterminal.exe", "conhost.exe",
             "openconsole.exe", "fluentterminal.exe", "code.exe", "code - insiders.exe",
             "cursor.exe", "windsurf.exe", "devenv.exe", "zed.exe", "sublime_text.exe", "atom.exe",
             "notepad++.exe", "fleet.exe", "githubdesktop.exe", "github desktop.exe"},
            {"idea", "pycharm", "webstorm", "goland", "clion", "phpstorm", "rubymine", "datagrip",
             "rider", "studio64", "androidstudio"}),
      group("prompt", {"chatgpt.exe", "claude.exe", "perplexity.exe", "poe.exe", "copilot.exe"},
            {"chatgpt", "claude", "perplexity"}),
      group("task", {"linear.exe", "jira.exe", "trello.exe", "asana.exe", "clickup.exe"},
            {"linear", "jira", "trello"}),
      group("email",
            {"outlook.exe", "olk.exe", "hxoutlook.exe", "thunderbird.exe", "mailbird.exe",
             "superhuman.exe", "mailclient.exe"},
            {"outlook", "thunderbird", "superhuman"}),
      group("writing",
            {"notion.exe", "obsidian.exe", "winword.exe", "onenote.exe", "onenoteim.exe",
             "typora.exe", "craft.exe", "scrivener.exe", "notepad.exe", "wps.exe", "wpsoffice.exe",
             "chrome.exe", "msedge.exe", "firefox.exe", "arc.exe"},
            {"notion", "obsidian", "craft", "wps"}),
  };
  return groups;
}

QString ForegroundAppStyleResolver::sceneIdForBundleIdentifier(
    const std::optional<QString>& identifier) {
  return classify(identifier, bundleIdentifierGroups());
}

QString ForegroundAppStyleResolver::sceneIdForExecutableName(const std::optional<QString>& name) {
  return classify(name, executableNameGroups());
}

QString ForegroundAppStyleResolver::sceneIdForLinuxApplication(
    const std::optional<QString>& identifier) {
  // Normalized here and not through classify(), because the result goes through several lookups
  // and a miss in the first table must not yet turn into "writing".
  std::optional<QString> normalized = normalize(identifier);
  if (!normalized)
    return kWriting;
  // A desktop-file id may come with its file extension.
  static const QString desktopSuffix = QStringLiteral(".desktop");
  // The size check keeps a bare ".desktop" from being cut down to an empty string. One suffix is
  // removed at most: "org.telegram.desktop.desktop" becomes "org.telegram.desktop", which is an
  // exact messaging entry.
  if (normalized->endsWith(desktopSuffix) && normalized->size() > desktopSuffix.size())
    normalized->chop(desktopSuffix.size());
  // The terminals the native side pastes into with Control+Shift+V take the terminal scene.
  if (isTerminalApplicationId(*normalized))
    return QStringLiteral("terminal");
  // Reverse-domain desktop ids are bundle-identifier shaped ("org.telegram.desktop"); WM_CLASS
  // and executable names are Windows executable names without ".exe" ("slack", "kitty").
  if (std::optional<QString> scene = match(*normalized, bundleIdentifierGroups()))
    return *std::move(scene);
  // Reached only after the bundle table had no match, so "writing" is decided here, at the last
  // step. For example, "code" is in neither table by itself, but "code.exe" is an exact entry of
  // the code group.
  return match(*normalized, executableNameGroups(), QStringLiteral(".exe")).value_or(kWriting);
}

QString ForegroundAppStyleResolver::sceneIdForApp(const std::optional<QString>& identifier,
                                                  HostPlatform platform) {
  switch (platform) {
    case HostPlatform::macos:
      return sceneIdForBundleIdentifier(identifier);
    case HostPlatform::windows:
      return sceneIdForExecutableName(identifier);
    case HostPlatform::linux:
      return sceneIdForLinuxApplication(identifier);
    // These platforms have no table and end at the default below. They are listed in place of a
    // default label, so that compilers which check enum switches can point out a platform added
    // later.
    case HostPlatform::ios:
    case HostPlatform::android:
    case HostPlatform::other:
      break;
  }
  return kWriting;
}

LumethScene ForegroundAppStyleResolver::sceneForApp(const std::optional<ForegroundApp>& app,
                                                    HostPlatform platform) {
  // No application and an application without an id are treated alike: both give "writing", not
  // the automatic scene.
  const std::optional<QString> identifier = app ? app->appId : std::nullopt;
  return SceneCatalog::scene(sceneIdForApp(identifier, platform));
}

}  // namespace orvane
