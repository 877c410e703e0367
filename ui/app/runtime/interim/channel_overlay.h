#pragma once

#include <functional>
#include <optional>

#include "core/src/ports/overlay_port.h"
#include "engine/src/encodable_value.h"

namespace orvane {

class OrvanePlatform;

// Stands in for the native overlay adapter until it lands: shows, hides, levels and places the
// capsule over the channel with the presentation's base keys and the style hook's keys, sends
// the capsule's strings and tokens, and presents the last shown presentation again after an
// appearance change. Overlay events (buttons, dragging) are not read yet. Every call returns
// when the native side answered; failures propagate.
class ChannelOverlay final : public OverlayPort {
  Q_OBJECT

 public:
  // The style keys added to every "overlayPresent"; none adds nothing.
  using StyleHook =
      std::function<std::optional<engine::EncodableMap>(const OverlayPresentation& presentation)>;

  explicit ChannelOverlay(OrvanePlatform& platform, QObject* parent = nullptr)
      : OverlayPort(parent), platform_(platform) {}

  void setStyleHook(StyleHook hook) { styleHook_ = std::move(hook); }

  QCoro::Task<void> present(OverlayPresentation presentation) override;
  QCoro::Task<void> hide() override;
  QCoro::Task<void> setLevel(double level) override;
  QCoro::Task<void> setOrigin(std::optional<OverlayOrigin> origin) override;

  QCoro::Task<void> applyStrings(engine::EncodableMap strings);
  QCoro::Task<void> applyTokens(engine::EncodableMap tokens, bool dark);
  // Presents the last presentation that was not hidden again; nothing when there is none.
  QCoro::Task<void> refreshAppearance();

 private:
  engine::EncodableMap argumentsOf(const OverlayPresentation& presentation) const;

  OrvanePlatform& platform_;
  StyleHook styleHook_;
  std::optional<OverlayPresentation> lastShown_;
};

}  // namespace orvane
