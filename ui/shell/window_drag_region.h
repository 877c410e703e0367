#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>
#include <optional>

namespace orvane {

// What a drag region does; each action may be empty.
struct WindowDragActions {
  std::function<void()> onDragStart;
  std::function<void()> onDoubleTap;
  std::function<void()> onSecondaryTap;
};

// The gesture rules of a drag region, apart from any widget: a press-and-drag of the primary
// button starts one window move, two primary presses close in time and place are a double tap,
// and a secondary press released without wandering is a secondary tap. Times are the events'
// own time stamps in milliseconds, distances logical pixels.
class DragGestureTracker {
 public:
  // A primary press within this time and distance of the previous one is a double tap.
  static constexpr quint64 kDoubleTapMs = 500;
  static constexpr qreal kDoubleTapSlop = 4;
  // A primary press moved this far starts the drag; a secondary press moved further is no tap.
  static constexpr qreal kDragSlop = 4;

  explicit DragGestureTracker(WindowDragActions actions) : actions_(std::move(actions)) {}

  // `buttons`: the buttons held once the press happened.
  void press(Qt::MouseButtons buttons, QPointF position, quint64 timestampMs);
  // `buttons`: the buttons held during the move.
  void move(Qt::MouseButtons buttons, QPointF position);
  // `button`: the button released.
  void release(Qt::MouseButton button);
  // The pointer was taken away (the window hid, say): nothing pending survives.
  void cancel();

  bool isDragging() const { return dragging_; }

 private:
  struct Press {
    QPointF position;
    quint64 timestampMs = 0;
  };

  WindowDragActions actions_;
  std::optional<Press> lastPrimaryPress_;
  std::optional<QPointF> primary_;
  std::optional<QPointF> secondary_;
  bool dragging_ = false;
};

// An invisible area that turns pointer gestures into window actions (see DragGestureTracker).
// It takes every pointer event inside it, so nothing beneath it sees them.
class WindowDragRegion : public QWidget {
  Q_OBJECT

 public:
  explicit WindowDragRegion(WindowDragActions actions, QWidget* parent = nullptr);

  const DragGestureTracker& tracker() const { return tracker_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  DragGestureTracker tracker_;
};

}  // namespace orvane
