/*
 * Answers whether a window or application name belongs to a known terminal emulator by scanning
 * one constant table from top to bottom. The class lookup yields the matching row, from which a
 * caller can read the paste chord, and the yes/no form is built on it. The application-id lookup
 * scans by itself because it also accepts desktop ids. The table is never modified.
 */
#include "core/src/util/terminal_window_classes.h"

#include <QLatin1StringView>
#include <array>

namespace orvane {

namespace {

constexpr auto kTerminals = std::to_array<TerminalWindowClass>({
    {"XTerm", "xterm", "xterm", TerminalPaste::shiftInsert},
    {"UXTerm", "uxterm", "uxterm", TerminalPaste::shiftInsert},
    {"URxvt", "urxvt", "rxvt-unicode", TerminalPaste::shiftInsert},
    {"Gnome-terminal", "gnome-terminal-server", "org.gnome.Terminal", TerminalPaste::controlShiftV},
    {"kgx", "kgx", "org.gnome.Console", TerminalPaste::controlShiftV},
    {"konsole", "konsole", "org.kde.konsole", TerminalPaste::controlShiftV},
    {"yakuake", "yakuake", "org.kde.yakuake", TerminalPaste::controlShiftV},
    {"kitty", "kitty", "kitty", TerminalPaste::controlShiftV},
    {"Alacritty", "Alacritty", "Alacritty", TerminalPaste::controlShiftV},
    {"Xfce4-terminal", "xfce4-terminal", "xfce4-terminal", TerminalPaste::controlShiftV},
    {"Tilix", "tilix", "com.gexperts.Tilix", TerminalPaste::controlShiftV},
    {"Terminator", "terminator", "terminator", TerminalPaste::controlShiftV},
    {"st-256color", "st-256color", "", TerminalPaste::controlShiftV},
    {"org.wezfurlong.wezterm", "org.wezfurlong.wezterm", "org.wezfurlong.wezterm",
     TerminalPaste::controlShiftV},
    {"Lxterminal", "lxterminal", "lxterminal", TerminalPaste::controlShiftV},
    {"Mate-terminal", "mate-terminal", "mate-terminal", TerminalPaste::controlShiftV},
    {"qterminal", "qterminal", "qterminal", TerminalPaste::controlShiftV},
    {"terminology", "terminology", "terminology", TerminalPaste::controlShiftV},
    {"Sakura", "sakura", "sakura", TerminalPaste::controlShiftV},
    {"Guake", "guake", "guake", TerminalPaste::controlShiftV},
    {"Tilda", "tilda", "tilda", TerminalPaste::controlShiftV},
    {"com.mitchellh.ghostty", "ghostty", "com.mitchellh.ghostty", TerminalPaste::controlShiftV},
});

// An empty table field means unknown and must match nothing: without the first test, an empty
// `text` would equal the empty desktop id of st-256color and count as a terminal. Whole names are
// compared, so "uxterm" does not match "xterm".
bool same(const char* name, QStringView text) {
  return name[0] != '\0' && QLatin1StringView(name).compare(text, Qt::CaseInsensitive) == 0;
}

}  // namespace

std::span<const TerminalWindowClass> terminalWindowClasses() {
  return kTerminals;
}

// The returned pointer refers to the static table, so it stays valid and must not be freed.
const TerminalWindowClass* terminalWindowClass(QStringView classOrInstance) {
  for (const TerminalWindowClass& row : kTerminals) {
    if (same(row.windowClass, classOrInstance) || same(row.instance, classOrInstance))
      return &row;
  }
  return nullptr;
}

bool isTerminalWindowClass(QStringView classOrInstance) {
  return terminalWindowClass(classOrInstance) != nullptr;
}

// Unlike the class lookup, this also accepts desktop ids: "org.gnome.Terminal" matches here but
// not in isTerminalWindowClass.
bool isTerminalApplicationId(QStringView appId) {
  for (const TerminalWindowClass& row : kTerminals) {
    if (same(row.desktopId, appId) || same(row.windowClass, appId) || same(row.instance, appId))
      return true;
  }
  return false;
}

}  // namespace orvane
