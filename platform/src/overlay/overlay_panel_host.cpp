/*
 * Decides where the overlay panel goes and remembers the place it ends at. A placement asks the
 * environment for the screens, picks a visible frame and hands the panel an origin; the panel
 * answers through onOriginChanged, and that one path both writes the preferences and tells
 * onMoved_. Resizing takes the panel's unreported path, so a change of content size alone writes
 * nothing. While the panel is shown, a timer keeps its shape in step with the compositor.
 */
#include "platform/src/overlay/overlay_panel_host.h"

#include <QEvent>

#include "platform/src/os/native_preferences.h"
#include "platform/src/overlay/overlay_geometry.h"
#include "platform/src/overlay/overlay_origin_store.h"

namespace orvane::platform {

namespace {

// Tells the panel's frame after each show, move and resize, and none once hidden; a frame equal
// to the last one told is not told again.
class PanelFrameWatch final : public QObject {
 public:
  PanelFrameWatch(QWidget& panel, OverlayHost::FrameCallback onFrame)
      : panel_(panel), onFrame_(std::move(onFrame)) {
    panel_.installEventFilter(this);
    // A watch made while the panel is already visible tells its frame at once instead of waiting
    // for the next event; made while it is hidden, it tells none.
    tell();
  }
  ~PanelFrameWatch() override { panel_.removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &panel_) {
      switch (event->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
          tell();
          break;
        default:
          break;
      }
    }
    // The events are only observed; returning false lets the panel handle them as usual.
    return false;
  }

 private:
  void tell() {
    const std::optional<QRect> frame =
        panel_.isVisible() ? std::optional<QRect>(panel_.frameGeometry()) : std::nullopt;
    if (told_ && *told_ == frame)
      return;
    // Stored before the callback runs, so a callback that moves the panel and comes back here
    // compares with this frame.
    told_ = frame;
    if (onFrame_)
      onFrame_(frame);
  }

  QWidget& panel_;
  OverlayHost::FrameCallback onFrame_;
  // The outer optional says whether anything was told yet, the inner one whether that was a frame.
  // With a single optional, the first none of a hidden panel would look like a repeat and be
  // dropped.
  std::optional<std::optional<QRect>> told_;
};

}  // namespace

// The panel copies environment.screens before environment is moved from, because panel_ is
// declared ahead of environment_ and members are initialised in that order.
OverlayPanelHost::OverlayPanelHost(QSizeF contentSize, NativePreferences& preferences,
                                   MovedCallback onMoved, Environment environment)
    : panel_(std::make_unique<OverlayPanel>(contentSize, environment.screens)),
      preferences_(preferences),
      onMoved_(std::move(onMoved)),
      environment_(std::move(environment)) {
  panel_->onOriginChanged = [this](QPointF origin) { originDidChange(origin); };
  compositorCheck_.setInterval(kCompositorRecheckMs);
  QObject::connect(&compositorCheck_, &QTimer::timeout, [this] { checkCompositor(); });
}

OverlayPanelHost::~OverlayPanelHost() {
  // Dropped first, so that nothing done to the panel from here on is told as a frame; the watch
  // also needs a living panel to remove its filter from.
  frameWatch_.reset();
  // The content belongs to the adapter, not to the panel.
  panel_->setContent(nullptr);
}

void OverlayPanelHost::setOnFrameChanged(FrameCallback onFrame) {
  frameWatch_.reset();
  if (onFrame)
    frameWatch_ = std::make_unique<PanelFrameWatch>(*panel_, std::move(onFrame));
}

void OverlayPanelHost::present() {
  // The shape is settled before the window appears, not at the first tick of the timer.
  checkCompositor();
  panel_->show();
  panel_->raise();
  if (environment_.compositor)
    compositorCheck_.start();
}

void OverlayPanelHost::hide() {
  compositorCheck_.stop();
  panel_->hide();
}

void OverlayPanelHost::setContentSize(QSizeF size, ResizeAnchor anchor) {
  const QRectF frame = panel_->frame();
  if (frame.width() == size.width() && frame.height() == size.height())
    return;
  const double dw = size.width() - frame.width();
  const double dh = size.height() - frame.height();
  // The width grows evenly to both sides. With y upwards, keeping the top edge means lowering the
  // origin by the whole growth: a 200×50 frame at (100, 200) that becomes 300×80 moves to (50,
  // 170) and its top stays at 250. Any other anchor keeps the centre, here with y 185.
  QPointF origin(frame.x() - dw / 2,
                 anchor == ResizeAnchor::top ? frame.y() - dh : frame.y() - dh / 2);
  const OverlayScreenSpace space = environment_.screens();
  const std::optional<QRectF> best = overlay_geometry::bestVisibleFrame(
      QRectF(origin, size), space.visibleFrames, space.defaultFrame);
  if (best)
    origin = overlay_geometry::clamp(origin, size, *best);
  panel_->setFrameAdjustingSize(QRectF(origin, size));
  // Comes after the resize because the shape is taken from what the content paints at its new
  // size.
  panel_->refreshShape();
}

// Without an origin the panel goes to its default place, and without a default frame it stays
// where it is. Both moves are reported like a drag, so a new default place is stored too.
void OverlayPanelHost::setOrigin(std::optional<QPointF> origin) {
  const OverlayScreenSpace space = placementSpace();
  const QSizeF size = panel_->frame().size();
  if (origin) {
    panel_->setFrameOrigin(placed(*origin, size, space));
  } else if (space.defaultFrame) {
    panel_->setFrameOrigin(overlay_geometry::defaultOrigin(size, *space.defaultFrame));
  }
}

void OverlayPanelHost::restoreSavedOrigin() {
  restoreOrDefaultOrigin();
}

void OverlayPanelHost::handleDisplayChange() {
  if (panel_->isVisible())
    restoreOrDefaultOrigin();
}

void OverlayPanelHost::setContentWidget(QWidget* content) {
  panel_->setContent(content);
}

OverlayHostFactory OverlayPanelHost::factory(NativePreferences& preferences,
                                             Environment environment) {
  // The preferences are held by reference and must outlive the factory and its hosts. The
  // environment is copied into each host, so the factory can be called repeatedly.
  return [&preferences, environment = std::move(environment)](
             QSizeF size, MovedCallback onMoved) -> std::unique_ptr<OverlayHost> {
    return std::make_unique<OverlayPanelHost>(size, preferences, std::move(onMoved), environment);
  };
}

void OverlayPanelHost::originDidChange(QPointF origin) {
  overlay_origin_store::write(origin, preferences_);
  if (onMoved_)
    onMoved_(origin);
}

// Only the default frame can differ from what the environment gave; the visible frames stay as
// they are.
OverlayScreenSpace OverlayPanelHost::placementSpace() const {
  OverlayScreenSpace space = environment_.screens();
  if (environment_.focusedWindow) {
    if (const std::optional<QRect> focused = environment_.focusedWindow())
      space.preferScreenOf(QRectF(*focused));
  }
  return space;
}

QPointF OverlayPanelHost::placed(QPointF origin, QSizeF size,
                                 const OverlayScreenSpace& space) const {
  const std::optional<QRectF> best = overlay_geometry::bestVisibleFrame(
      QRectF(origin, size), space.visibleFrames, space.defaultFrame);
  return best ? overlay_geometry::clamp(origin, size, *best) : origin;
}

void OverlayPanelHost::restoreOrDefaultOrigin() {
  const OverlayScreenSpace space = placementSpace();
  const QSizeF size = panel_->frame().size();
  if (const std::optional<QPointF> saved =
          overlay_origin_store::read(preferences_, size, space.visibleFrames, space.defaultFrame)) {
    panel_->setFrameOrigin(*saved);
  } else if (space.defaultFrame) {
    panel_->setFrameOrigin(overlay_geometry::defaultOrigin(size, *space.defaultFrame));
  }
}

void OverlayPanelHost::checkCompositor() {
  const std::optional<bool> compositing =
      environment_.compositor ? environment_.compositor() : std::nullopt;
  // Off X11 there is nothing to cut: the platform draws the transparent margin as it is.
  panel_->setShaped(compositing.has_value() && !*compositing);
}

}  // namespace orvane::platform
