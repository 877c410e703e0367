#pragma once

#include <QSizeF>

#include "platform/src/overlay/overlay_capsule_tokens.h"
#include "platform/src/overlay/overlay_text_measure.h"
#include "platform/src/overlay/overlay_visual_state.h"

namespace orvane::platform {

// The capsule's size and the panel's around it, for a visual state and the token metrics. The
// overlay sizes its panel with these numbers and the capsule views size their parts with them.
class OverlayCapsuleLayout {
 public:
  static constexpr double kStatusGlyphWidth = 20;
  static constexpr double kPauseControlWidth = 24;

  // The edge that stays in place when the panel changes size.
  enum class ResizeAnchor { center, top };

  explicit OverlayCapsuleLayout(OverlayTextMeasure measure = fontTextMeasure())
      : measure_(std::move(measure)) {}

  double textWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  static double visualSlotWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m);
  // Text, glyph or waveform slot, margins and controls, capped at the capsule width.
  double compactWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  double contentWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  static double contentHeight(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                              bool sourcesExpanded);
  QSizeF contentSize(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                     bool sourcesExpanded) const;
  // The content grown by the chrome inset on every side.
  QSizeF panelSize(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                   bool sourcesExpanded) const;
  static QSizeF panelSize(QSizeF contentSize, const OverlayCapsuleMetrics& m);
  static ResizeAnchor resizeAnchor(const OverlayVisualState& s);

 private:
  OverlayTextMeasure measure_;
};

}  // namespace orvane::platform
