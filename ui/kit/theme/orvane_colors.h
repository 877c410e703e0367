#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QPointF>
#include <optional>

#include "core/src/settings/lumeth_appearance.h"

namespace orvane {

// One shadow of a surface: the shape moved by `offset`, grown by `spread` and blurred with
// the blur radius `blur` (all in logical pixels).
struct BoxShadow {
  QPointF offset;
  qreal blur = 0;
  qreal spread = 0;
  QColor color;

  bool operator==(const BoxShadow&) const = default;
};

// The colour roles of the interface for one colour scheme. Views take every colour from here.
struct OrvaneColors {
  LumethColorScheme scheme = LumethColorScheme::dark;
  QColor canvas;
  QColor sidebar;
  QColor sunken;
  QColor panel;
  QColor ink;
  QColor inkSecondary;
  QColor inkTertiary;
  QColor inkMuted;
  QColor inkFaint;
  QColor hairline;
  QColor line;
  QColor lineStrong;
  QColor track;
  QColor shadowTint;
  QColor scrim;
  QColor heroCanvas;
  QColor heroInk;
  QColor heroInkSecondary;
  QColor heroInkTertiary;
  QColor heroInkMuted;
  QColor heroInkFaint;
  QColor heroHairline;
  QColor heroKeyBorder;
  QColor heroKeyFill;
  QColor heroGlow;
  QColor mascotBody;
  QColor mascotFace;
  QColor accent;
  QColor accentStrong;
  QColor accentRing;
  QColor accentWash;
  QColor danger;
  QColor warning;
  QColor success;
  QColor dangerText;

  bool operator==(const OrvaneColors&) const = default;

  // The palette of a scheme (constants, built once).
  static const OrvaneColors& of(LumethColorScheme scheme);

  bool isDark() const { return scheme == LumethColorScheme::dark; }

  BoxShadow toastShadow() const;
  BoxShadow sheetShadow() const;
  BoxShadow thumbShadow() const;
  // Transparent in the light scheme.
  BoxShadow sidebarShadow() const;

  // The fill of the polish-level slider for level 0 to 2: none at 0; a horizontal gradient
  // from `track` towards the accent (72 % over the track at 1, the full accent at 2), spanning
  // [x0, x1].
  std::optional<QLinearGradient> polishFillGradient(int level, qreal x0, qreal x1) const;
};

// `over` composited at its alpha onto the opaque `under`.
QColor compositeOver(const QColor& over, const QColor& under);
// The colour with its alpha multiplied by `factor`.
QColor withAlphaF(const QColor& color, qreal factor);

}  // namespace orvane
