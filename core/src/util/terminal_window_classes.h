#pragma once

#include <QStringView>
#include <span>

namespace orvane {

// How a terminal pastes with its default key bindings: the chord, and the selection it reads.
enum class TerminalPaste {
  controlShiftV,  // the CLIPBOARD selection
  shiftInsert,    // the PRIMARY selection (xterm and its kin bind nothing to Control+Shift+V)
};

// One terminal emulator as the X window system names it: the class and instance parts of its
// windows' WM_CLASS, the desktop-file id (without ".desktop") its windows may declare (an empty
// field is not known), and how it pastes. Dictation into a terminal takes the terminal scene and
// pastes with the terminal's own chord, so the native paste and the scene resolver both read
// this one table.
struct TerminalWindowClass {
  const char* windowClass;
  const char* instance;
  const char* desktopId;
  TerminalPaste paste;
};

std::span<const TerminalWindowClass> terminalWindowClasses();

// The row of the terminal whose WM_CLASS has this class or instance part (letter case is
// ignored); null for any other window.
const TerminalWindowClass* terminalWindowClass(QStringView classOrInstance);

// Whether a window whose WM_CLASS has this class or instance part is a terminal; letter case is
// ignored.
bool isTerminalWindowClass(QStringView classOrInstance);

// Whether an application id (a desktop-file id, or a WM_CLASS class when the window declares
// none) names a terminal; letter case is ignored.
bool isTerminalApplicationId(QStringView appId);

}  // namespace orvane
