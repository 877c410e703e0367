#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/theme/text_role.h"

namespace orvane {

class Theme;

// The onboarding guide's own small palette, for the current appearance.
struct GuideStyle {
  bool dark = true;

  static GuideStyle of(const Theme& theme);

  QColor foreground() const;
  QColor secondaryText() const;
  QColor tertiaryText() const;
  QColor accent() const;
  QColor accentSoft() const;   // the accent at 14 % (dark) or 12 % (light)
  QColor accentFaint() const;  // the foreground at 8 %
  QColor success() const;
  QColor warning() const;
  QColor recordingLevel() const;
  QColor pageBase() const;
  QColor cardSurface() const;
  QColor cardBorder() const;
  QColor raisedSurface() const;  // hovered buttons, key caps
  QColor inverseText() const;    // text on foreground fills
  QColor controlBorder() const;

  // The card surface: continuous corners of radius 12, a 0.75 border inside.
  BoxStyle cardChrome() const;
  // The page background: from the top-left to the bottom-right corner of `rect`, the accent
  // at 18 %, then violet at 12 %, then transparent, over the page base.
  QLinearGradient background(const QRectF& rect) const;
};

// The guide's four text roles, in the desktop's interface font with the Chinese face after it.
enum class GuideTextRole { body, bodyStrong, caption, captionStrong };

// The role's style: 15 or 13 points, weight 400, 500 or 600, line height 1.2.
TextSpec guideTextSpec(GuideTextRole role);

}  // namespace orvane
