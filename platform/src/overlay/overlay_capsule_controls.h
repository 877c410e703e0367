#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <optional>

#include "platform/src/overlay/overlay_symbols.h"

class QPainter;

namespace orvane::platform {

// The capsule's shades of its text colour, as the hierarchical styles of the platform it was
// designed on: 1 secondary, 2 tertiary, 3 quaternary.
QColor overlayHierarchicalColor(const QColor& text, int level);

// A small indeterminate spinner: twelve fading spokes, turned by `phase` (0...1).
void paintOverlaySpinner(QPainter& painter, const QRectF& box, double diameter, const QColor& color,
                         double phase);

// A borderless button drawn as one glyph, optionally on a circle; it never takes focus and a
// press on it never drags the panel.
class OverlayIconButton final : public QAbstractButton {
  Q_OBJECT

 public:
  struct Look {
    OverlaySymbol symbol = OverlaySymbol::xmarkCircleFill;
    double pointSize = 13;
    bool bold = false;
    QColor color;
    // The circle behind the glyph; none draws none.
    std::optional<QColor> background;
    bool operator==(const Look&) const = default;
  };

  OverlayIconButton(QSize size, QWidget* parent);

  void setLook(const Look& look);
  const Look& look() const { return look_; }
  // 0...1: how far the button has come in (it grows from 90 % and fades in).
  void setPresence(double presence);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Look look_;
  double presence_ = 1;
};

// A borderless text button, 26 high, its whole rectangle clickable, with an optional glyph
// after the text (the answer card's footer links and sources toggle).
class OverlayTextButton final : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kHeight = 26;

  explicit OverlayTextButton(QWidget* parent);

  void setLook(const QString& text, const QFont& font, const QColor& color,
               std::optional<OverlaySymbol> trailing = std::nullopt);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QFont font_;
  QColor color_;
  std::optional<OverlaySymbol> trailing_;
};

}  // namespace orvane::platform
