#pragma once

#include <QStringView>
#include <span>

namespace orvane {

// One terminal emulator as the X window system names it: the class and instance parts of its
// windows' WM_CLASS, and the desktop-file id (without ".desktop") its windows may declare; an
// empty field is not known. Terminals paste with Control+Shift+V and dictation into them takes
// the terminal scene, so the native paste chord and the scene resolver both read this one table.
struct TerminalWindowClass {
  const char* windowClass;
  const char* instance;
  const char* desktopId;
};

std::span<const TerminalWindowClass> terminalWindowClasses();

// Whether a window whose WM_CLASS has this class or instance part is a terminal; letter case is
// ignored.
bool isTerminalWindowClass(QStringView classOrInstance);

// Whether an application id (a desktop-file id, or a WM_CLASS class when the window declares
// none) names a terminal; letter case is ignored.
bool isTerminalApplicationId(QStringView appId);

}  // namespace orvane
