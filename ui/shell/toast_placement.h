#pragma once

#include <QRect>
#include <QSize>
#include <optional>

namespace orvane {

// Where the toasts of the main window go: centred, their bottom `bottomInset` above the
// window's bottom, unless something on the screen above the window (the overlay capsule)
// would cover them there. They then sit just above it, else just below it, else at the top:
// what a toast says is never under the capsule while there is room beside it.
struct ToastPlacement {
  static constexpr int kClearance = 12;  // between the toasts and the capsule
  static constexpr int kTopInset = 24;   // the highest the toasts go

  // `obstacle` is in the window's coordinates.
  static QRect place(QSize window, QSize toasts, int bottomInset,
                     const std::optional<QRect>& obstacle);
};

}  // namespace orvane
