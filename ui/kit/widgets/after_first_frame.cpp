#include "ui/kit/widgets/after_first_frame.h"

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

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

}  // namespace orvane
