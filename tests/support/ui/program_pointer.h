#pragma once

#include <QImage>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <optional>

#include "tests/support/program_windows.h"

namespace orvane::testing {

// A person's mouse and keyboard on $DISPLAY, through the xdotool program (XTest): clicks land
// where the server's hit-testing puts them, keys go to the window with the focus.

// Runs xdotool with `arguments` to its end; false when it did not run or failed.
bool xdotool(const QStringList& arguments);
// Moves the pointer to `screen` and clicks the first button there.
bool clickAt(QPoint screen);
// Types `text` as keystrokes.
bool typeText(const QString& text);
// Presses and releases each named key (X keysym names: "Return", "Tab", "Down"), in order.
bool pressKeys(const QStringList& keys);
// Makes `window` the active window and waits until the window manager says so.
bool activateWindow(unsigned long window);

// The window as the screen shows it, once a paint that just happened had time to reach the
// server (the picture is only looked at, nothing is timed).
QImage grabProgramWindow(const ProgramWindow& window);

// The pixels as an image; a null image for none.
QImage imageOf(const ProgramWindows::Pixels& pixels);

// The middle of the language page's picker on the screen: the lowest thing drawn on the page's
// canvas, in the middle column, half the picker's height up. None when nothing is drawn.
std::optional<QPoint> languagePickerPoint(const ProgramWindow& window, const QImage& page);

}  // namespace orvane::testing
