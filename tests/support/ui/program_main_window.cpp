/*
 * Polls for a started program's window until its size equals what the placement code computes for
 * this screen and the window's frame, or the process ends.
 */
#include "tests/support/ui/program_main_window.h"

#include <QGuiApplication>
#include <QScreen>

#include "engine/plugins/window_control/window_placement.h"

namespace orvane::testing {

std::optional<ProgramWindow> waitForMainWindow(ProgramWindows& windows, const QProcess& program,
                                               const std::function<void()>& pump) {
  std::optional<ProgramWindow> window;
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const auto fitted = [&] {
    return window && window->viewable && window->frame &&
           window->size ==
               engine::fittedToArea(kProgramMainWindow, kProgramMainMinimum, *window->frame, area)
                   .size;
  };
  pollUntil([&] {
    if (pump)
      pump();
    window = windows.find(program.processId());
    return fitted() || program.state() == QProcess::NotRunning;
  });
  // Tested again because the poll also stops on exit or timeout, when `window` may hold a find of
  // the wrong size.
  return fitted() ? window : std::nullopt;
}

}  // namespace orvane::testing
