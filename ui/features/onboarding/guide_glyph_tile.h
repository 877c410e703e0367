#pragma once

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// A 38 x 38 tile in the accent with a white symbol, glowing softly. The tile sits inside an
// 8-pixel margin that holds the glow.
class GuideGlyphTile : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kSide = 38;
  static constexpr int kGlowMargin = 8;

  GuideGlyphTile(const Theme& theme, const QString& symbol, QWidget* parent = nullptr);

  void setSymbol(const QString& symbol);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString symbol_;
};

}  // namespace orvane
