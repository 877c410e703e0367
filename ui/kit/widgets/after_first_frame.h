#pragma once

#include <QCoroTask>
#include <functional>

#include "core/src/util/scheduler.h"

class QWidget;

namespace orvane {

// Runs `action` once, on the event loop right after the widget's first frame was painted, and
// only if the widget still exists and is shown then. A widget removed before its first frame
// never runs it.
void runAfterFirstFrame(QWidget& widget, std::function<void()> action);

// Watches the window of `widget` from now on for its first frame: a paint of any widget in it
// (a view covered by opaque children gets none itself). wait() completes once that frame was
// painted (or at once when it was), and at the latest `limit` after it was called: a window
// that is never painted (not shown, a stalled compositor) never holds the caller up.
class FirstFrameLatch {
 public:
  FirstFrameLatch(QWidget& widget, Scheduler& scheduler);
  QCoro::Task<void> wait(Millis limit);
  bool painted() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
  Scheduler& scheduler_;
};

}  // namespace orvane
