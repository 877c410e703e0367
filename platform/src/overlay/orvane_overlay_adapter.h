#pragma once

#include <QPointF>
#include <QPointer>
#include <memory>
#include <optional>
#include <variant>

#include "platform/src/overlay/orvane_overlay_presentation.h"
#include "platform/src/overlay/orvane_overlay_view.h"
#include "platform/src/overlay/overlay_capsule_tokens.h"
#include "platform/src/overlay/overlay_capsule_view.h"
#include "platform/src/overlay/overlay_host.h"
#include "platform/src/overlay/overlay_panel_host.h"
#include "platform/src/overlay/overlay_service.h"
#include "platform/src/overlay/overlay_view_model.h"

namespace orvane::platform {

class NativePreferences;

// The native overlay: owns the panel, the classic view and, once the application has sent both
// the capsule's tokens and its strings, the capsule for the rest of the process. It sizes the
// panel for each presentation, places it when it is shown, and tells the user's moves apart
// from its own so that only the user's are reported.
class OrvaneOverlayAdapter final : public OverlayService {
  Q_OBJECT

 public:
  OrvaneOverlayAdapter(OverlayHostFactory hostFactory, OverlayCapsuleView::Options options,
                       QObject* parent = nullptr);
  ~OrvaneOverlayAdapter() override;

  // The adapter over the real panel, its origin kept in `preferences`, the desktop read through
  // `environment`.
  static std::unique_ptr<OrvaneOverlayAdapter> create(NativePreferences& preferences,
                                                      OverlayPanelHost::Environment environment);

  void present(const OrvaneOverlayPresentation& presentation) override;
  void hide() override;
  void setLevel(double level) override;
  void setOrigin(std::optional<double> x, std::optional<double> y) override;
  void applyStrings(const QMap<QString, QString>& strings) override;
  bool applyTokens(const engine::EncodableValue& tokens, bool dark) override;
  void handleDisplayChange() override;

  bool isVisible() const { return isVisible_; }
  OverlayHost* host() const { return host_.get(); }
  OrvaneOverlayView& classicView() { return view_; }
  // None until the capsule took over.
  OverlayViewModel* capsule() const { return capsule_.get(); }
  // None until the capsule took over and the panel exists.
  OverlayCapsuleView* capsuleView() const { return capsuleView_.get(); }

 private:
  struct Unset {};
  struct DefaultPlacement {};
  using OriginRequest = std::variant<QPointF, Unset, DefaultPlacement>;
  using ResizeAnchor = OverlayHost::ResizeAnchor;

  OverlayHost& ensureHost();
  QSizeF contentSize(const OrvaneOverlayPresentation& presentation) const;
  static ResizeAnchor resizeAnchor(const OrvaneOverlayPresentation& presentation);
  void ensureCapsuleView();
  void activateCapsuleIfPossible();
  void refreshAfterInjection();
  void canvasSizeDidChange(QSizeF size);
  void originDidChange(QPointF origin);
  // Runs `step` with the adapter's own moves marked as such.
  template <typename Step>
  void programmatic(Step step);

  OverlayHostFactory hostFactory_;
  OverlayCapsuleView::Options options_;
  OrvaneOverlayView view_;
  std::unique_ptr<OverlayViewModel> capsule_;
  std::unique_ptr<OverlayCapsuleView> capsuleView_;
  std::optional<OverlayCapsuleTokens> tokens_;
  QMap<QString, QString> strings_;
  std::optional<OrvaneOverlayPresentation> lastPresentation_;
  bool isProgrammaticMove_ = false;
  std::optional<QPointF> lastProgrammaticOrigin_;
  OriginRequest originRequest_ = Unset{};
  bool isVisible_ = false;
  // Declared last: the host goes first and hands the views back before they go.
  std::unique_ptr<OverlayHost> host_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orvane::platform
