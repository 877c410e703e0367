#pragma once

#include <QPointer>
#include <functional>

#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

// The sign-in page laid over the guide: a scrim in the text colour that closes the layer when
// tapped, and the page centred in a 720 x 540 floating box that keeps its size; when the room
// is smaller, the box scrolls in both directions inside it.
class LoginSheetLayer : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBoxWidth = 720;
  static constexpr int kBoxHeight = 540;
  static constexpr qreal kRadius = 15;
  static constexpr qreal kScrimOpacity = 0.28;

  LoginSheetLayer(const Theme& theme, QWidget* page, std::function<void()> onScrimTap,
                  QWidget* parent = nullptr);

  QWidget* box() const { return box_; }
  QWidget* page() const { return page_; }
  // The scroll view while the box does not fit, else none.
  QScrollArea* scrollArea() const { return scroll_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();

  std::function<void()> onScrimTap_;
  QWidget* box_;
  QWidget* page_;
  QPointer<QScrollArea> scroll_;
  bool pressedOnScrim_ = false;
};

}  // namespace orvane
