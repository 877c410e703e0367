#pragma once

#include <QCoroTask>
#include <QObject>
#include <optional>

#include "core/src/ports/overlay_event.h"
#include "core/src/ports/overlay_origin.h"
#include "core/src/ports/overlay_presentation.h"

namespace orvane {

// The floating overlay that shows recording, processing, results and answers.
class OverlayPort : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // Shows or updates the overlay; a `hidden` presentation also forgets the last one.
  virtual QCoro::Task<void> present(OverlayPresentation presentation) = 0;
  virtual QCoro::Task<void> hide() = 0;
  // Moves the level meter; the level is clamped with clampOverlayLevel.
  virtual QCoro::Task<void> setLevel(double level) = 0;
  // Places the overlay; no origin lets the native side place it.
  virtual QCoro::Task<void> setOrigin(std::optional<OverlayOrigin> origin) = 0;

 signals:
  // What the user did with the overlay.
  void eventOccurred(const orvane::OverlayEvent& event);
};

}  // namespace orvane
