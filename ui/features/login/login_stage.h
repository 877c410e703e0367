#pragma once

#include <QImage>
#include <optional>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class AnimatedValue;
class BrandIcon;

// The dark brand half of the sign-in sheet, the same in both appearances: the mark and name in
// the top-left corner, the slogan in the centre, a glow and a faded texture behind them, and a
// brighter texture spot that follows the pointer.
class LoginStage : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 384;
  static constexpr const char* kTexture = "assets/brand/LoginTexture.webp";

  explicit LoginStage(const Theme& theme, QWidget* parent = nullptr);

  void setSlogan(const QString& slogan);
  const QString& slogan() const { return slogan_; }
  std::optional<QPointF> pointer() const { return pointer_; }
  bool hasTexture() const { return !texture_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void renderBackdrop();

  QString slogan_;
  QImage texture_;
  QImage backdrop_;
  std::optional<QPointF> pointer_;
  QPointF spot_;
  AnimatedValue* spotOpacity_;
  BrandIcon* mark_;
};

}  // namespace orvane
