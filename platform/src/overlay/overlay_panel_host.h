#pragma once

#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "platform/src/overlay/overlay_host.h"
#include "platform/src/overlay/overlay_panel.h"
#include "platform/src/overlay/overlay_screen_space.h"

namespace orvane::platform {

class NativePreferences;

// The overlay's real panel: placement on the screens (by default on the screen of the focused
// window), resizing about an anchor, and the remembered origin in the native preferences,
// written after every reported origin (a drag reports once, where it ends).
class OverlayPanelHost final : public OverlayHost {
 public:
  struct Environment {
    std::function<OverlayScreenSpace()> screens = &OverlayScreenSpace::current;
    // Whether a compositor draws the transparent margin; none off X11 (the margin is then left
    // transparent).
    std::function<std::optional<bool>()> compositor;
    // Where the session's focused window is (Qt coordinates), whichever application owns it:
    // the default place is on its screen. Without it, the screens' own default.
    std::function<std::optional<QRect>()> focusedWindow;
  };

  // How often a shown panel looks again for a compositor that came or went.
  static constexpr int kCompositorRecheckMs = 2000;

  OverlayPanelHost(QSizeF contentSize, NativePreferences& preferences, MovedCallback onMoved,
                   Environment environment);
  ~OverlayPanelHost() override;

  void present() override;
  void hide() override;
  void setContentSize(QSizeF size, ResizeAnchor anchor) override;
  void setOrigin(std::optional<QPointF> origin) override;
  void restoreSavedOrigin() override;
  void handleDisplayChange() override;
  void setContentWidget(QWidget* content) override;
  void setOnFrameChanged(FrameCallback onFrame) override;

  OverlayPanel& panel() { return *panel_; }

  // The factory of panels over `environment` that the overlay adapter uses.
  static OverlayHostFactory factory(NativePreferences& preferences, Environment environment);

 private:
  void originDidChange(QPointF origin);
  QPointF placed(QPointF origin, QSizeF size, const OverlayScreenSpace& space) const;
  // The screens for a placement: the default one is the focused window's.
  OverlayScreenSpace placementSpace() const;
  void restoreOrDefaultOrigin();
  void checkCompositor();

  std::unique_ptr<OverlayPanel> panel_;
  // Watches the panel's window for the frame it tells.
  std::unique_ptr<QObject> frameWatch_;
  NativePreferences& preferences_;
  MovedCallback onMoved_;
  Environment environment_;
  QTimer compositorCheck_;
};

}  // namespace orvane::platform
