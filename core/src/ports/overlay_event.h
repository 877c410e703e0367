#pragma once

#include <QRect>
#include <QString>
#include <optional>
#include <variant>

#include "core/src/ports/overlay_origin.h"

namespace orvane {

// The user dragged the overlay to `origin`.
struct OverlayMoved {
  OverlayOrigin origin;
  bool operator==(const OverlayMoved&) const = default;
};

struct OverlayFinishRequested {
  bool operator==(const OverlayFinishRequested&) const = default;
};

struct OverlayTogglePauseRequested {
  bool operator==(const OverlayTogglePauseRequested&) const = default;
};

// A button of the answer card: `action` names it, `url` is set for a source link.
struct OverlayAnswerAction {
  QString answerId;
  QString action;
  std::optional<QString> url;
  bool operator==(const OverlayAnswerAction&) const = default;
};

struct OverlayCancelRequested {
  bool operator==(const OverlayCancelRequested&) const = default;
};

struct OverlayDismissRequested {
  bool operator==(const OverlayDismissRequested&) const = default;
};

// Where the overlay is on the screen (Qt coordinates) while it shows; none once hidden.
struct OverlayFrameChanged {
  std::optional<QRect> frame;
  bool operator==(const OverlayFrameChanged&) const = default;
};

// What the user did with the overlay, and where it is.
using OverlayEvent = std::variant<OverlayMoved, OverlayFinishRequested, OverlayTogglePauseRequested,
                                  OverlayAnswerAction, OverlayCancelRequested,
                                  OverlayDismissRequested, OverlayFrameChanged>;

}  // namespace orvane
