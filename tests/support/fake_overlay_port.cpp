/*
 * Notes each overlay request before awaiting its outcome, so a request that is pending or fails is
 * already in the records.
 */
#include "tests/support/fake_overlay_port.h"

#include "core/src/ports/overlay_level.h"

namespace orvane::test {

QCoro::Task<void> FakeOverlayPort::present(OverlayPresentation presentation) {
  presentations.append(presentation);
  // A hidden presentation clears `shown` and stays listed in `presentations`, but does not count
  // in `hideCalls`, which belongs to hide().
  if (presentation.mode == OverlayMode::hidden)
    shown.reset();
  else
    shown = presentation;
  co_await presentOutcome.pass();
}

QCoro::Task<void> FakeOverlayPort::hide() {
  ++hideCalls;
  shown.reset();
  co_await hideOutcome.pass();
}

QCoro::Task<void> FakeOverlayPort::setLevel(double level) {
  levels.append(clampOverlayLevel(level));
  co_await setLevelOutcome.pass();
}

QCoro::Task<void> FakeOverlayPort::setOrigin(std::optional<OverlayOrigin> origin) {
  origins.append(origin);
  co_await setOriginOutcome.pass();
}

void FakeOverlayPort::emitEvent(const OverlayEvent& event) {
  emit eventOccurred(event);
}

}  // namespace orvane::test
