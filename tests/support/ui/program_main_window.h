#pragma once

#include <QProcess>
#include <QSize>
#include <functional>
#include <optional>

#include "tests/support/program_windows.h"

namespace orvane::testing {

// The main window's default and smallest size, as the program asks for them.
constexpr QSize kProgramMainWindow(1280, 880);
constexpr QSize kProgramMainMinimum(1080, 720);

// The main window of `program` once it is shown at its default size fitted to this screen's
// area less the window manager's frame (on the 1440 x 900 test screen the frame would not fit
// otherwise); none when the program ended first or the guard ran out. `pump` runs at each poll.
std::optional<ProgramWindow> waitForMainWindow(ProgramWindows& windows, const QProcess& program,
                                               const std::function<void()>& pump = {});

}  // namespace orvane::testing
