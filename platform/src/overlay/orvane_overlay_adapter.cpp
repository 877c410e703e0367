/*
 * Turns presentations into the content, size and place of one overlay panel. The host is created
 * at the first presentation that is not hidden; each such presentation updates the content, sets
 * the size, places the panel if it was off screen and then shows it. Strings and tokens may arrive
 * in either order and at any time: once both are there the capsule replaces the classic view, and
 * the last presentation is applied again. Changes the adapter makes to the panel's size or origin
 * run inside programmatic(), which is how originDidChange knows them from the user's.
 */
#include "platform/src/overlay/orvane_overlay_adapter.h"

#include <algorithm>
#include <cmath>

#include "platform/src/overlay/overlay_geometry.h"
#include "platform/src/overlay/overlay_panel_host.h"

namespace orvane::platform {

namespace {

// The classic view's frame, and the margin the panel adds around its drawing.
constexpr int kClassicWidth = 344;
constexpr int kClassicHeight = 68;
// Added once to each dimension, not once per side: a drawing of 320 by 44 gives a panel of 344 by
// 68, the frame above.
constexpr int kClassicMargin = 24;

}  // namespace

OrvaneOverlayAdapter::OrvaneOverlayAdapter(OverlayHostFactory hostFactory,
                                           OverlayCapsuleView::Options options, QObject* parent)
    : OverlayService(parent), hostFactory_(std::move(hostFactory)), options_(options) {
  // ensureHost takes the view's size as the panel's first size while there is no capsule, so it
  // has to be set before that.
  view_.resize(kClassicWidth, kClassicHeight);
  view_.onDismiss = [this] { emit dismissRequested(); };
}

OrvaneOverlayAdapter::~OrvaneOverlayAdapter() {
  // Done by hand while all members still exist: alive_ is declared after host_ and would otherwise
  // be destroyed before it. Here the callbacks the host may make while closing still find it.
  host_.reset();
}

std::unique_ptr<OrvaneOverlayAdapter> OrvaneOverlayAdapter::create(
    NativePreferences& preferences, OverlayPanelHost::Environment environment) {
  return std::make_unique<OrvaneOverlayAdapter>(
      OverlayPanelHost::factory(preferences, std::move(environment)),
      OverlayCapsuleView::Options{});
}

// The mark covers only what the host reports before `step` returns. A later report is judged in
// originDidChange against the last origin remembered.
template <typename Step>
void OrvaneOverlayAdapter::programmatic(Step step) {
  isProgrammaticMove_ = true;
  step();
  isProgrammaticMove_ = false;
}

void OrvaneOverlayAdapter::present(const OrvaneOverlayPresentation& presentation) {
  if (presentation.mode == u"hidden") {
    // The last presentation stays: new strings or tokens re-show it when it comes back.
    if (host_)
      host_->hide();
    isVisible_ = false;
    return;
  }
  OverlayHost& host = ensureHost();
  lastPresentation_ = presentation;
  view_.setPresentation(presentation);
  view_.update();
  if (capsule_)
    capsule_->apply(presentation.visualState(strings_));
  // Read before the flag is set below, because only a panel that was off screen gets placed.
  const bool wasVisible = isVisible_;
  programmatic([&] {
    host.setContentSize(contentSize(presentation), resizeAnchor(presentation));
    // A shown panel only changes size; it is placed when it comes on screen.
    if (wasVisible)
      return;
    // A point comes from setOrigin or from the user's last move, DefaultPlacement from a setOrigin
    // without both coordinates. Unset means neither has happened yet, and the saved origin
    // decides.
    if (const auto* point = std::get_if<QPointF>(&originRequest_))
      host.setOrigin(*point);
    else if (std::holds_alternative<DefaultPlacement>(originRequest_))
      host.setOrigin(std::nullopt);
    else
      host.restoreSavedOrigin();
  });
  host.present();
  isVisible_ = true;
}

void OrvaneOverlayAdapter::hide() {
  if (host_)
    host_->hide();
  isVisible_ = false;
}

// The capsule gets a level from 0 to 1: 1.7 becomes 1, -0.2 becomes 0. NaN needs its own test,
// since it is not <= 0 and std::min(NaN, 1.0) would return it.
void OrvaneOverlayAdapter::setLevel(double level) {
  view_.updateLevel(level);
  if (capsule_)
    capsule_->setInputLevel(
        static_cast<float>(std::isnan(level) || level <= 0 ? 0.0 : std::min(level, 1.0)));
}

// One coordinate alone counts as none and asks for the default place. While the panel is hidden
// the request is only kept, for the next present() to carry out.
void OrvaneOverlayAdapter::setOrigin(std::optional<double> x, std::optional<double> y) {
  if (x && y)
    originRequest_ = QPointF(*x, *y);
  else
    originRequest_ = DefaultPlacement{};
  if (!host_ || !isVisible_)
    return;
  programmatic([&] {
    if (const auto* point = std::get_if<QPointF>(&originRequest_))
      host_->setOrigin(*point);
    else
      host_->setOrigin(std::nullopt);
  });
}

void OrvaneOverlayAdapter::applyStrings(const QMap<QString, QString>& strings) {
  strings_ = strings;
  if (capsule_)
    capsule_->setStrings(strings);
  activateCapsuleIfPossible();
  refreshAfterInjection();
}

// Tokens that do not parse change nothing: the former ones stay in force and the caller gets
// false.
bool OrvaneOverlayAdapter::applyTokens(const engine::EncodableValue& tokens, bool dark) {
  const std::optional<OverlayCapsuleTokens> parsed = OverlayCapsuleTokens::parse(&tokens, dark);
  if (!parsed)
    return false;
  tokens_ = parsed;
  if (capsule_)
    capsule_->apply(*parsed);
  activateCapsuleIfPossible();
  refreshAfterInjection();
  return true;
}

// Any move the host makes to suit the new desktop is not the user's, so it is marked. A hidden
// panel can wait, as present() places it anew.
void OrvaneOverlayAdapter::handleDisplayChange() {
  if (host_ && isVisible_)
    programmatic([&] { host_->handleDisplayChange(); });
}

OverlayHost& OrvaneOverlayAdapter::ensureHost() {
  if (host_)
    return *host_;
  QSizeF size(view_.size());
  if (capsule_) {
    const OverlayCapsuleMetrics& m = capsule_->tokens().metrics;
    // Twice, for the two opposite sides: an inset of 12 adds 24 to the width and to the height.
    const double inset = 2 * m.layout.chromeInset;
    size = QSizeF(m.sizing.draftCapsuleWidth + inset, m.sizing.liveTranscriptCapsuleHeight + inset);
  }
  // A callback can outlive the adapter. The weak pointer expires with alive_, and is tested before
  // `this` is touched.
  std::weak_ptr<bool> alive = alive_;
  host_ = hostFactory_(size, [this, alive](QPointF origin) {
    if (!alive.expired())
      originDidChange(origin);
  });
  host_->setOnFrameChanged([this, alive](std::optional<QRect> frame) {
    if (!alive.expired())
      emit frameChanged(frame);
  });
  ensureCapsuleView();
  host_->setContentWidget(capsuleView_ ? static_cast<QWidget*>(capsuleView_.get()) : &view_);
  return *host_;
}

QSizeF OrvaneOverlayAdapter::contentSize(const OrvaneOverlayPresentation& presentation) const {
  if (!capsule_) {
    const QSize classic = OrvaneOverlayPresentation::contentSize(presentation);
    return {static_cast<double>(classic.width() + kClassicMargin),
            static_cast<double>(classic.height() + kClassicMargin)};
  }
  const OverlayVisualState state = presentation.visualState(strings_);
  const std::optional<QString>& open = capsule_->expandedSourceAnswerId();
  // Sources count as open only for the answer being shown, so an id left from an earlier answer
  // does not enlarge the next card.
  const bool sourcesExpanded = state.answer && open && *open == state.answer->id;
  return OverlayCapsuleLayout().panelSize(state, capsule_->tokens().metrics, sourcesExpanded);
}

OrvaneOverlayAdapter::ResizeAnchor OrvaneOverlayAdapter::resizeAnchor(
    const OrvaneOverlayPresentation& presentation) {
  // An answer card grows downwards from a fixed top edge.
  return presentation.answer ? ResizeAnchor::top : ResizeAnchor::center;
}

// Runs after each arrival of strings or tokens and acts once, when both are there; an empty string
// map does not count. The model starts out hidden, and refreshAfterInjection, which both callers
// run next, gives it the last presentation.
void OrvaneOverlayAdapter::activateCapsuleIfPossible() {
  if (capsule_ || !tokens_ || strings_.isEmpty())
    return;
  capsule_ = std::make_unique<OverlayViewModel>(*tokens_, strings_, OverlayVisualState::hidden());
  capsule_->onDismiss = [this] { emit dismissRequested(); };
  capsule_->onAnswerAction = [this](const QString& id, const QString& action,
                                    const std::optional<QString>& url) {
    emit answerAction(id, action, url);
  };
  capsule_->onFinishRecording = [this] { emit finishRequested(); };
  capsule_->onTogglePause = [this] { emit togglePauseRequested(); };
  std::weak_ptr<bool> alive = alive_;
  capsule_->onCanvasSizeChange = [this, alive](QSizeF size) {
    if (!alive.expired())
      canvasSizeDidChange(size);
  };
  // The classic view leaves the panel for good. Without a panel yet, the view waits for it: it
  // is built with the panel, at the first presentation, not during the application's start.
  if (host_) {
    ensureCapsuleView();
    host_->setContentWidget(capsuleView_.get());
  }
}

void OrvaneOverlayAdapter::ensureCapsuleView() {
  if (capsule_ && !capsuleView_)
    capsuleView_ = std::make_unique<OverlayCapsuleView>(*capsule_, options_);
}

// Applies new strings or tokens without a new presentation. The capsule is updated even while
// hidden; the panel is resized only when visible, since present() sets the size anyway. The
// capsule comes first, because contentSize reads its tokens and its open sources.
void OrvaneOverlayAdapter::refreshAfterInjection() {
  if (!lastPresentation_)
    return;
  if (capsule_)
    capsule_->apply(lastPresentation_->visualState(strings_));
  if (host_ && isVisible_) {
    programmatic([&] {
      host_->setContentSize(contentSize(*lastPresentation_), resizeAnchor(*lastPresentation_));
    });
  }
}

void OrvaneOverlayAdapter::canvasSizeDidChange(QSizeF size) {
  if (!host_ || !capsule_ || !isVisible_)
    return;
  const ResizeAnchor anchor =
      capsule_->state().mode == OverlayMode::answer ? ResizeAnchor::top : ResizeAnchor::center;
  // The capsule reports its canvas without the chrome: with an inset of 12, a canvas of 300 by 80
  // needs a panel of 324 by 104.
  const double inset = 2 * capsule_->tokens().metrics.layout.chromeInset;
  programmatic(
      [&] { host_->setContentSize(QSizeF(size.width() + inset, size.height() + inset), anchor); });
}

// An origin reported during the adapter's own step is remembered and not announced. Any other goes
// to shouldReportMove together with the remembered one, and what passes becomes the origin request
// and is emitted.
void OrvaneOverlayAdapter::originDidChange(QPointF origin) {
  if (isProgrammaticMove_) {
    lastProgrammaticOrigin_ = origin;
    return;
  }
  if (!overlay_geometry::shouldReportMove(origin, false, lastProgrammaticOrigin_))
    return;
  // The user moved the panel: the next appearance starts there.
  originRequest_ = origin;
  // The remembered origin no longer tells where the panel is; if kept, the user's next move would
  // be compared with it.
  lastProgrammaticOrigin_.reset();
  emit moved(origin.x(), origin.y());
}

}  // namespace orvane::platform
