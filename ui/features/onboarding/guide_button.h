#pragma once

#include "ui/features/onboarding/guide_style.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

enum class GuideButtonKind { primary, secondary, ghost };

// The onboarding guide's button. Enabled exactly when it has an action: then it takes
// keyboard focus and runs on Space and Return as on a click; without one it is half
// transparent, skipped by Tab and ignores pointer and keys. Its box sits inside an 8-pixel
// margin that holds the primary button's shadow.
class GuideButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kShadowMargin = 8;

  GuideButton(const Theme& theme, const QString& label, std::function<void()> action,
              GuideButtonKind kind = GuideButtonKind::primary, bool large = false,
              QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setAction(std::function<void()> action);

  GuideButtonKind kind() const { return kind_; }
  QColor fillColor() const;
  QColor labelColor() const;
  qreal opacity() const { return hasTapHandler() ? 1.0 : 0.5; }
  // The button's box inside the shadow margin.
  QRectF box() const;

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;
  void onStateChanged(State state) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void updateFocusPolicy();

  QString label_;
  GuideButtonKind kind_;
  bool large_;
  AnimatedValue* hover_;
};

}  // namespace orvane
