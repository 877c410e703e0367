#pragma once

#include <QSizeF>
#include <QStringList>
#include <optional>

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

  // A text read at a glance must be whole: a title or subtitle too wide for the capsule at its
  // greatest width goes on in a further line, up to these many; a name in it gives way next
  // (see wrap()), and only what still does not fit ends in an ellipsis.
  static constexpr int kMaxTitleLines = 2;
  static constexpr int kMaxSubtitleLines = 4;

  // The edge that stays in place when the panel changes size.
  enum class ResizeAnchor { center, top };

  // The title and subtitle of a text block as they are drawn, line by line.
  struct TextLines {
    QStringList title;
    QStringList subtitle;
    double width = 0;  // of the widest line
    // Of the block: the lines and the gap between title and subtitle.
    double height = 0;
    double titleLineHeight = 0;
    double subtitleLineHeight = 0;
    double spacing = 0;  // between title and subtitle
    bool operator==(const TextLines&) const = default;
  };

  explicit OverlayCapsuleLayout(OverlayTextMeasure measure = fontTextMeasure(),
                                OverlayLineHeight lineHeight = fontLineHeight())
      : measure_(std::move(measure)), lineHeight_(std::move(lineHeight)) {}

  double textWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  static double visualSlotWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m);
  // Text, glyph or waveform slot, margins and controls, capped at the capsule width.
  double compactWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  double contentWidth(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  // At least the capsule height; taller when the text block takes more lines.
  double contentHeight(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                       bool sourcesExpanded) const;
  QSizeF contentSize(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                     bool sourcesExpanded) const;
  // The content grown by the chrome inset on every side.
  QSizeF panelSize(const OverlayVisualState& s, const OverlayCapsuleMetrics& m,
                   bool sourcesExpanded) const;
  static QSizeF panelSize(QSizeF contentSize, const OverlayCapsuleMetrics& m);
  static ResizeAnchor resizeAnchor(const OverlayVisualState& s);

  // Whether the state shows its title and subtitle as a text block beside its glyph, waveform
  // or spinner: every mode but `hidden`, the expanded layouts and the meeting draft card.
  static bool hasTextBlock(const OverlayVisualState& s);
  // The widest the text block may be: what the capsule at its greatest width leaves beside the
  // glyph or slot, the controls and the margins.
  double textRoom(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  // The state's title and subtitle broken into lines no wider than textRoom().
  TextLines textLines(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  // `text` broken into lines no wider than `width` at the line-break opportunities of its
  // script (inside a word only when the word alone is wider), at most `maxLines` of them. A
  // text too long for them first shortens the name it sets between directional isolates
  // (U+2068 ... U+2069), in the name's middle, so that the sentence around it stays whole;
  // only a text that still goes on ends its last line in an ellipsis.
  QStringList wrap(const QString& text, double size, qint64 weight, bool monospacedDigits,
                   double width, int maxLines) const;

 private:
  // The width of everything but the text in a compact capsule.
  double compactChrome(const OverlayVisualState& s, const OverlayCapsuleMetrics& m) const;
  // The capsule's full width when it does not hug its text.
  static std::optional<double> fixedWidth(const OverlayVisualState& s,
                                          const OverlayCapsuleMetrics& m);

  OverlayTextMeasure measure_;
  OverlayLineHeight lineHeight_;
};

}  // namespace orvane::platform
