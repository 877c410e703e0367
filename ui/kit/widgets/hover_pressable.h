#pragma once

#include <functional>

#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// The interaction base of everything clickable: tracks hover and press, shrinks its painted
// content while pressed, sets the cursor and presents itself to accessibility as a button.
// It is enabled exactly when it has a tap handler; without one it shows neither hover nor
// press, sets no cursor and is announced as a disabled button. Hover is tracked either way,
// so a control that becomes enabled under the pointer shows it at once.
//
// Subclasses paint in paintContent, which receives the state to show. Child widgets are laid
// out as usual; only painted content takes the press scale.
class HoverPressable : public ThemedWidget {
  Q_OBJECT

 public:
  struct State {
    bool hovered = false;
    bool pressed = false;
    bool operator==(const State&) const = default;
  };

  static constexpr qreal kDefaultPressedScale = 0.97;
  static constexpr int kPressScaleMs = 220;

  explicit HoverPressable(const Theme& theme, QWidget* parent = nullptr);

  // The tap handler; none disables the control.
  void setOnTap(std::function<void()> onTap);
  bool hasTapHandler() const { return bool(onTap_); }
  // Content scale while pressed; 1 means no shrink.
  void setPressedScale(qreal scale);
  // The cursor while enabled (the arrow unless set).
  void setTapCursor(const QCursor& cursor);
  // The accessibility label.
  void setSemanticLabel(const QString& label);

  // The state given to the content: false and false unless the control is enabled.
  State state() const;
  // Whether the pointer is over the control, whether or not it is enabled.
  bool pointerInside() const { return hovered_; }
  // The current (animated) scale of the content.
  qreal contentScale() const { return scale_->value(); }

  // Runs the tap handler as a completed tap does (accessibility press, keyboard activation).
  void activate();

 signals:
  // The shown state changed (child widgets that form the content follow it).
  void stateChanged(HoverPressable::State state);

 protected:
  virtual void paintContent(QPainter& painter, State state);
  // Called when the shown state changes; the default repaints.
  virtual void onStateChanged(State state);

  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void setHovered(bool hovered);
  void setPressed(bool pressed);
  void publish(State before);
  void applyEnabled();
  void updateCursor();

  std::function<void()> onTap_;
  QCursor cursor_;
  qreal pressedScale_ = kDefaultPressedScale;
  bool hovered_ = false;
  bool pressed_ = false;
  AnimatedValue* scale_;
};

// The press handler of a control that can act only while `canAct` holds: none otherwise, so the
// control is disabled by the one rule every control follows (never by setEnabled).
inline std::function<void()> onlyWhen(bool canAct, std::function<void()> action) {
  return canAct ? std::move(action) : std::function<void()>();
}

}  // namespace orvane

Q_DECLARE_METATYPE(orvane::HoverPressable::State)
