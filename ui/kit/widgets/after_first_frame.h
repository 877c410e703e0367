#pragma once

#include <functional>

class QWidget;

namespace orvane {

// Runs `action` once, on the event loop right after the widget's first frame was painted, and
// only if the widget still exists and is shown then. A widget removed before its first frame
// never runs it.
void runAfterFirstFrame(QWidget& widget, std::function<void()> action);

}  // namespace orvane
