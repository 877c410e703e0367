#pragma once

#include <QList>
#include <optional>

#include "core/src/ports/overlay_port.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// Records what the overlay was asked to show. `shown` is the last presentation that was not
// hidden (forgotten by a hidden presentation or hide()); levels are recorded as sent, clamped.
class FakeOverlayPort final : public OverlayPort {
 public:
  QCoro::Task<void> present(OverlayPresentation presentation) override;
  QCoro::Task<void> hide() override;
  QCoro::Task<void> setLevel(double level) override;
  QCoro::Task<void> setOrigin(std::optional<OverlayOrigin> origin) override;

  // The user acted on the overlay.
  void emitEvent(const OverlayEvent& event);

  std::optional<OverlayPresentation> shown;

  FakeOutcome presentOutcome;
  FakeOutcome hideOutcome;
  FakeOutcome setLevelOutcome;
  FakeOutcome setOriginOutcome;

  QList<OverlayPresentation> presentations;
  int hideCalls = 0;
  QList<double> levels;
  QList<std::optional<OverlayOrigin>> origins;
};

}  // namespace orvane::test
