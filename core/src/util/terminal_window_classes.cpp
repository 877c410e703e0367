#include "core/src/util/terminal_window_classes.h"

#include <QLatin1StringView>
#include <array>

namespace orvane {

namespace {

constexpr auto kTerminals = std::to_array<TerminalWindowClass>({
    {"XTerm", "xterm", "xterm"},
    {"UXTerm", "uxterm", "uxterm"},
    {"URxvt", "urxvt", "rxvt-unicode"},
    {"Gnome-terminal", "gnome-terminal-server", "org.gnome.Terminal"},
    {"kgx", "kgx", "org.gnome.Console"},
    {"konsole", "konsole", "org.kde.konsole"},
    {"kitty", "kitty", "kitty"},
    {"Alacritty", "Alacritty", "Alacritty"},
    {"Xfce4-terminal", "xfce4-terminal", "xfce4-terminal"},
    {"Tilix", "tilix", "com.gexperts.Tilix"},
    {"Terminator", "terminator", "terminator"},
    {"st-256color", "st-256color", ""},
    {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", "org.wezfurlong.wezterm"},
    {"Lxterminal", "lxterminal", "lxterminal"},
    {"Mate-terminal", "mate-terminal", "mate-terminal"},
    {"qterminal", "qterminal", "qterminal"},
    {"terminology", "terminology", "terminology"},
    {"Sakura", "sakura", "sakura"},
    {"Guake", "guake", "guake"},
    {"Tilda", "tilda", "tilda"},
    {"com.mitchellh.ghostty", "ghostty", "com.mitchellh.ghostty"},
});

bool same(const char* name, QStringView text) {
  return name[0] != '\0' && QLatin1StringView(name).compare(text, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::span<const TerminalWindowClass> terminalWindowClasses() {
  return kTerminals;
}

bool isTerminalWindowClass(QStringView classOrInstance) {
  for (const TerminalWindowClass& row : kTerminals) {
    if (same(row.windowClass, classOrInstance) || same(row.instance, classOrInstance))
      return true;
  }
  return false;
}

bool isTerminalApplicationId(QStringView appId) {
  for (const TerminalWindowClass& row : kTerminals) {
    if (same(row.desktopId, appId) || same(row.windowClass, appId) || same(row.instance, appId))
      return true;
  }
  return false;
}

}  // namespace orvane
