#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QSizeF>
#include <array>
#include <optional>

#include "engine/src/encodable_value.h"

namespace orvane::platform {

// One animation of the capsule: a duration and a cubic timing curve given by its two control
// points (x1, y1, x2, y2); the named curves carry their usual control points.
struct OverlayAnimation {
  double durationSeconds = 0;
  std::array<double, 4> controlPoints{0, 0, 1, 1};

  bool operator==(const OverlayAnimation&) const = default;

  QEasingCurve easingCurve() const;
  int durationMs() const;
};

// The layout groups of the tokens, which the capsule layout reads.
struct OverlayCapsuleMetrics {
  struct Sizing {
    double capsuleHeight = 0;
    double draftCapsuleHeight = 0;
    double liveTranscriptCapsuleHeight = 0;
    double capsuleWidth = 0;
    double insertedCapsuleWidth = 0;
    double draftCapsuleWidth = 0;
    // Any value up to the payload limit; 0 or below gives no level history.
    qint64 waveformBarCount = 0;
    double waveformBarWidth = 0;
    double waveformBarSpacing = 0;
    double waveformHeight = 0;
    bool operator==(const Sizing&) const = default;
  };
  struct Spacing {
    double s = 0;
    double m = 0;
    double l = 0;
    bool operator==(const Spacing&) const = default;
  };
  struct Layout {
    double activeContentSpacing = 0;
    double visualSlotWidth = 0;
    double activeTextWidth = 0;
    double activeTextSpacing = 0;
    double compactTextSpacing = 0;
    double borderWidth = 0;
    double trailingControlReserve = 0;
    double liveTranscriptTextHeight = 0;
    double chromeInset = 0;
    bool operator==(const Layout&) const = default;
  };
  struct Typography {
    double overlayTitleSize = 0;
    qint64 overlayTitleWeight = 400;
    double overlaySubtitleSize = 0;
    qint64 overlaySubtitleWeight = 400;
    bool operator==(const Typography&) const = default;
  };

  Sizing sizing;
  Spacing spacing;
  Layout layout;
  Typography typography;

  bool operator==(const OverlayCapsuleMetrics&) const = default;
};

// Every size, spacing, font, colour and animation of the capsule, as the application sends
// them with "overlayApplyTokens"; the colours for the appearance asked for.
struct OverlayCapsuleTokens {
  struct Corner {
    double hero = 0;
    double pill = 0;
    bool operator==(const Corner&) const = default;
  };
  struct Palette {
    QColor accent;
    QColor capBackground;
    QColor panelBorder;
    QColor recordingDot;
    QColor success;
    QColor text;
    QColor text2;
    QColor text3;
    QColor warning;
    bool operator==(const Palette&) const = default;
  };
  struct Motion {
    OverlayAnimation overlayTransition;
    OverlayAnimation levelFollow;
    bool operator==(const Motion&) const = default;
  };

  // A larger bar count is refused: the level history would allocate that many levels.
  static constexpr qint64 kMaximumWaveformBarCount = 1024;

  Corner corner;
  OverlayCapsuleMetrics metrics;
  Palette palette;
  Motion motion;

  bool operator==(const OverlayCapsuleTokens&) const = default;

  // None unless the payload is a map holding the 37 values, each of its form. Keys beyond
  // them are ignored; `dark` picks one of the two values of each colour.
  static std::optional<OverlayCapsuleTokens> parse(const engine::EncodableValue* payload,
                                                   bool dark);

  // The largest panel the capsule needs: the widest capsule at the live-transcript height,
  // inside its chrome.
  QSizeF maximumPanelSize() const;
  // The system font at the title's and the subtitle's size (in pixels) and weight.
  QFont overlayTitleFont() const;
  QFont overlaySubtitleFont() const;
};

}  // namespace orvane::platform
