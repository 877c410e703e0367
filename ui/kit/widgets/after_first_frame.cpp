#include "ui/kit/widgets/after_first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include "core/src/util/async_latch.h"

namespace orvane {

namespace {

// Watches for the first paint, then queues the action behind it and goes.
class FirstFrameWatch : public QObject {
 public:
  FirstFrameWatch(QWidget& widget, std::function<void()> action)
      : QObject(&widget), widget_(&widget), action_(std::move(action)) {
    widget.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == widget_ && event->type() == QEvent::Paint) {
      widget_->removeEventFilter(this);
      QMetaObject::invokeMethod(
          widget_.data(),
          [widget = widget_, action = std::move(action_)] {
            if (widget && widget->isVisible() && action)
              action();
          },
          Qt::QueuedConnection);
      deleteLater();
    }
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<void()> action_;
};

}  // namespace

void runAfterFirstFrame(QWidget& widget, std::function<void()> action) {
  new FirstFrameWatch(widget, std::move(action));
}

struct FirstFrameLatch::State {
  AsyncLatch done;  // painted, or the limit passed
  bool painted = false;
};

namespace {

// Sees every event of the application until the first paint in the watched window, then goes.
class WindowPaintWatch : public QObject {
 public:
  WindowPaintWatch(QWidget& widget, std::function<void()> painted)
      : widget_(&widget), painted_(std::move(painted)) {
    QCoreApplication::instance()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType())
      return false;
    if (widget_ && static_cast<QWidget*>(watched)->window() != widget_->window())
      return false;
    QCoreApplication::instance()->removeEventFilter(this);
    // Behind the paint, so that the frame is flushed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
          const std::function<void()> painted = std::move(painted_);
          deleteLater();
          painted();  // may end the widget, and this watch with it
        },
        Qt::QueuedConnection);
    return false;
  }

 private:
  QPointer<QWidget> widget_;
  std::function<void()> painted_;
};

}  // namespace

FirstFrameLatch::FirstFrameLatch(QWidget& widget, Scheduler& scheduler)
    : state_(std::make_shared<State>()), scheduler_(scheduler) {
  auto* watch = new WindowPaintWatch(widget, [state = state_] {
    state->painted = true;
    if (!state->done.isSet())
      state->done.set();
  });
  // Gone with the widget if it never paints.
  watch->setParent(&widget);
}

bool FirstFrameLatch::painted() const {
  return state_->painted;
}

QCoro::Task<void> FirstFrameLatch::wait(Millis limit) {
  const std::shared_ptr<State> state = state_;
  if (state->done.isSet())
    co_return;
  const std::shared_ptr<ScheduledTask> bound = scheduler_.after(limit, [state] {
    if (!state->done.isSet())
      state->done.set();
  });
  co_await state->done.wait();
  bound->cancel();
}

}  // namespace orvane
