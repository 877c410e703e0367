/*
 * Lays a window frame over the content: resize edges along the top, drag regions and the three
 * caption buttons. WindowChromeHost rebuilds these widgets when the maximized state or the phase
 * changes, and merely places them again on a resize. User input leaves through
 * WindowChromeActions, whose functions start the controller's coroutines and detach them. The
 * buttons paint themselves by blending between the colours of their previous and current state.
 */
#include "ui/shell/window_chrome.h"

#include <QHBoxLayout>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/shell/orvane_window_controller.h"

namespace orvane {

namespace {

// The distance a pressed pointer must travel before a resize starts, so a plain click on the edge
// does not start one.
constexpr qreal kResizeSlop = 4;
constexpr qreal kGlyphSide = 10;
// The close button's two fills are fixed opaque reds; the other buttons tint the theme's ink by
// the alphas below.
constexpr QRgb kCloseHover = 0xFFC42B1C;
constexpr QRgb kClosePressed = 0xFFB2271A;
constexpr qreal kHoverInkAlpha = 0.08;
constexpr qreal kPressInkAlpha = 0.12;
constexpr qreal kButtonsCorner = 16;

// Wraps a controller method without arguments as a plain callback. The controller is held by
// reference and must outlive the callback; `what` is kept as a bare pointer, so it has to be a
// string literal or live as long.
std::function<void()> forward(OrvaneWindowController& controller,
                              QCoro::Task<void> (OrvaneWindowController::*action)(),
                              const char* what) {
  return [&controller, action, what] {
    detach((controller.*action)(), Logger(QStringLiteral("orvane.app.window")),
           QString::fromLatin1(what));
  };
}

}  // namespace

WindowChromeActions WindowChromeActions::forController(OrvaneWindowController& controller) {
  WindowChromeActions actions;
  actions.minimize = forward(controller, &OrvaneWindowController::minimize, "minimize failed");
  actions.toggleMaximize =
      forward(controller, &OrvaneWindowController::toggleMaximize, "toggle maximize failed");
  actions.requestClose =
      forward(controller, &OrvaneWindowController::requestClose, "close request failed");
  actions.startDragging =
      forward(controller, &OrvaneWindowController::startDragging, "window drag failed");
  actions.showSystemMenu =
      forward(controller, &OrvaneWindowController::showSystemMenu, "window menu failed");
  // Written out because it passes an edge on, which the method type taken by forward has no room
  // for.
  actions.startResizing = [&controller](WindowResizeEdge edge) {
    detach(controller.startResizing(edge), Logger(QStringLiteral("orvane.app.window")),
           QStringLiteral("window resize failed"));
  };
  return actions;
}

WindowCaptionLabels WindowCaptionLabels::forLocale(const QLocale& locale) {
  // QLocale already maps deprecated language codes to their current form.
  if (locale.language() == QLocale::Chinese)
    return {QStringLiteral("最小化"), QStringLiteral("最大化"), QStringLiteral("还原"),
            QStringLiteral("关闭")};
  return {QStringLiteral("Minimize"), QStringLiteral("Maximize"), QStringLiteral("Restore"),
          QStringLiteral("Close")};
}

QPainterPath CaptionGlyphPainter::path(CaptionGlyph glyph, qreal w, qreal h) {
  QPainterPath path;
  switch (glyph) {
    case CaptionGlyph::minimize: {
      const qreal y = std::floor(h / 2) + 0.5;
      path.moveTo(0, y);
      path.lineTo(w, y);
      break;
    }
    case CaptionGlyph::maximize:
      path.addRoundedRect(QRectF(QPointF(0.5, 0.5), QPointF(w - 0.5, h - 0.5)), 1, 1);
      break;
    case CaptionGlyph::restore:
      // The front window. In a box of 10 by 10 it runs from (0.5, 2.5) to (7.5, 9.5), leaving 2
      // free above and to the right for the one behind.
      path.addRoundedRect(QRectF(QPointF(0.5, 2.5), QPointF(w - 2.5, h - 0.5)), 1, 1);
      // The window behind: up the left, along the top and down the right, arcs of radius 1.
      path.moveTo(2.5, 2.5);
      path.lineTo(2.5, 1.5);
      // Each arc begins where the line before it ends, otherwise arcTo would add a connecting
      // line. This one goes from (2.5, 1.5) to (3.5, 0.5); the negative sweep is clockwise.
      path.arcTo(QRectF(2.5, 0.5, 2, 2), 180, -90);
      path.lineTo(w - 1.5, 0.5);
      path.arcTo(QRectF(w - 2.5, 0.5, 2, 2), 90, -90);
      path.lineTo(w - 0.5, h - 3.5);
      path.arcTo(QRectF(w - 2.5, h - 4.5, 2, 2), 0, -90);
      // With w = h = 10 this ends at (7.5, 7.5), on the front window's right side, so the hidden
      // part is left open.
      path.lineTo(w - 2.5, h - 2.5);
      break;
    case CaptionGlyph::close:
      path.moveTo(0.5, 0.5);
      path.lineTo(w - 0.5, h - 0.5);
      path.moveTo(w - 0.5, 0.5);
      path.lineTo(0.5, h - 0.5);
      break;
  }
  return path;
}

void CaptionGlyphPainter::paint(QPainter& painter, const QRectF& box, CaptionGlyph glyph,
                                const QColor& color) {
  // Saved and restored so that the shift, pen and brush do not affect what the caller paints next.
  painter.save();
  painter.translate(box.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  // Without this a brush set by the caller would fill the outlines, the open one of the restore
  // glyph included.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap));
  painter.drawPath(path(glyph, box.width(), box.height()));
  painter.restore();
}

WindowResizeEdgeRegion::WindowResizeEdgeRegion(WindowResizeEdge edge,
                                               std::function<void(WindowResizeEdge)> onStart,
                                               QWidget* parent)
    : QWidget(parent), edge_(edge), onStart_(std::move(onStart)) {
  switch (edge) {
    case WindowResizeEdge::top:
      setCursor(Qt::SizeVerCursor);
      break;
    case WindowResizeEdge::topLeft:
      setCursor(Qt::SizeFDiagCursor);
      break;
    case WindowResizeEdge::topRight:
      setCursor(Qt::SizeBDiagCursor);
      break;
  }
}

void WindowResizeEdgeRegion::mousePressEvent(QMouseEvent* event) {
  // Compares the whole set of held buttons: left together with another one does not arm a resize.
  // Clearing started_ here means a new press works even if no release was seen for the last one.
  if (event->buttons() == Qt::LeftButton) {
    press_ = event->position();
    started_ = false;
  }
  event->accept();
}

void WindowResizeEdgeRegion::mouseMoveEvent(QMouseEvent* event) {
  // Fires once per press. Pressed at (10, 2), a move to (13, 2) is 3 long and ignored; one to (10,
  // 6) is 4 and starts the resize. Later moves are held back by started_.
  if (press_ && !started_ && event->buttons() == Qt::LeftButton &&
      QLineF(event->position(), *press_).length() >= kResizeSlop) {
    started_ = true;
    if (onStart_)
      onStart_(edge_);
  }
  event->accept();
}

void WindowResizeEdgeRegion::mouseReleaseEvent(QMouseEvent* event) {
  press_.reset();
  started_ = false;
  event->accept();
}

// The blend starts at 1, so the first paint shows the current state's colours with no fade.
CaptionButton::CaptionButton(const Theme& theme, CaptionGlyph glyph, const QString& label,
                             std::function<void()> onTap, QWidget* parent)
    : HoverPressable(theme, parent),
      glyph_(glyph),
      blend_(new AnimatedValue(this, 1, kColorMs, QEasingCurve(QEasingCurve::InOutCubic))) {
  setPressedScale(1);
  setOnTap(std::move(onTap));
  setSemanticLabel(label);
  setFixedSize(kWidth, kHeight);
}

void CaptionButton::setGlyph(CaptionGlyph glyph, const QString& label) {
  glyph_ = glyph;
  setSemanticLabel(label);
  update();
}

QColor CaptionButton::fillFor(State state) const {
  const bool close = glyph_ == CaptionGlyph::close;
  // Pressed is tested before hovered, because a pressed button is normally hovered as well and
  // would otherwise get the weaker fill.
  if (state.pressed)
    return close ? QColor::fromRgba(kClosePressed) : withAlphaF(colors().ink, kPressInkAlpha);
  if (state.hovered)
    return close ? QColor::fromRgba(kCloseHover) : withAlphaF(colors().ink, kHoverInkAlpha);
  return Qt::transparent;
}

QColor CaptionButton::glyphFor(State state) const {
  if (!state.hovered && !state.pressed)
    return colors().inkTertiary;
  return glyph_ == CaptionGlyph::close ? QColor(Qt::white) : colors().ink;
}

void CaptionButton::onStateChanged(State state) {
  // The old target becomes the start of the new fade. The blend then restarts at 0, where
  // paintContent shows from_, and runs to 1, where it shows to_.
  from_ = to_;
  to_ = state;
  blend_->jumpTo(0);
  blend_->animateTo(1);
  update();
}

// The state passed in is not used; from_, to_ and the blend decide the colours.
void CaptionButton::paintContent(QPainter& painter, State) {
  const qreal t = blend_->value();
  painter.fillRect(rect(), lerpColor(fillFor(from_), fillFor(to_), t));
  const QRectF glyphBox((width() - kGlyphSide) / 2, (height() - kGlyphSide) / 2, kGlyphSide,
                        kGlyphSide);
  CaptionGlyphPainter::paint(painter, glyphBox, glyph_,
                             lerpColor(glyphFor(from_), glyphFor(to_), t));
}

// The row of caption buttons; its top-right corner is rounded while it is inset.
class CaptionButtonRow : public QWidget {
 public:
  CaptionButtonRow(QWidget* parent, bool rounded) : QWidget(parent), rounded_(rounded) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
  }

 protected:
  // The mask depends on the size, so it is made anew on each resize. `rounded_` never changes;
  // rebuild makes a new row when the corner must change.
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (!rounded_) {
      clearMask();
      return;
    }
    QPainterPath shape;
    shape.moveTo(0, 0);
    shape.lineTo(width() - kButtonsCorner, 0);
    // A quarter circle of radius 16 from (width - 16, 0) clockwise to (width, 16). The other three
    // corners stay square.
    shape.arcTo(QRectF(width() - 2 * kButtonsCorner, 0, 2 * kButtonsCorner, 2 * kButtonsCorner), 90,
                -90);
    shape.lineTo(width(), height());
    shape.lineTo(0, height());
    shape.closeSubpath();
    // A region has whole-pixel edges, so the curve is turned into an integer polygon first.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
  }

 private:
  bool rounded_;
};

WindowChromeHost::WindowChromeHost(const Theme& theme, QWidget* content,
                                   WindowChromeActions actions, bool mainPhase, bool enabled,
                                   WindowCaptionLabels labels, QWidget* parent)
    : ThemedWidget(theme, parent),
      content_(content),
      actions_(std::move(actions)),
      mainPhase_(mainPhase),
      enabled_(enabled),
      labels_(std::move(labels)) {
  // Reparenting hides a widget, hence the show. The host becomes the content's parent and with
  // that its owner; `content` must not be null.
  content_->setParent(this);
  content_->show();
  rebuild();
}

void WindowChromeHost::setMaximized(bool maximized) {
  // An unchanged value returns early, which spares the buttons from being replaced and losing
  // their hover state.
  if (maximized_ == maximized)
    return;
  maximized_ = maximized;
  rebuild();
}

void WindowChromeHost::setMainPhase(bool mainPhase) {
  if (mainPhase_ == mainPhase)
    return;
  mainPhase_ = mainPhase;
  rebuild();
}

// Throws the chrome away and builds it for the current flags. The order in chrome_ matters: the
// widgets are raised one after the other, so the button row, added last, lies on top and gets the
// clicks where it overlaps a drag region or resize edge.
void WindowChromeHost::rebuild() {
  // The entries are guarded pointers: one whose widget is already gone is null, and deleting null
  // does nothing.
  for (const QPointer<QWidget>& widget : chrome_)
    delete widget.data();
  chrome_.clear();
  buttons_.clear();
  if (!enabled_) {
    arrange();
    return;
  }
  const WindowDragActions caption{actions_.startDragging, actions_.toggleMaximize,
                                  actions_.showSystemMenu};
  // A maximized window gets no resize edges; arrange lets the drag strip take their room.
  if (!maximized_) {
    for (WindowResizeEdge edge :
         {WindowResizeEdge::top, WindowResizeEdge::topLeft, WindowResizeEdge::topRight}) {
      auto* region = new WindowResizeEdgeRegion(edge, actions_.startResizing, this);
      region->setObjectName(QStringLiteral("chrome-resize-%1").arg(int(edge)));
      chrome_.append(region);
    }
  }
  auto* strip = new WindowDragRegion(caption, this);
  strip->setObjectName(QStringLiteral("chrome-caption-drag"));
  chrome_.append(strip);
  if (mainPhase_) {
    auto* head = new WindowDragRegion(caption, this);
    head->setObjectName(QStringLiteral("chrome-sidebar-drag"));
    chrome_.append(head);
  }
  // Rounded under the same condition that makes arrange inset the row; the two have to change
  // together.
  auto* row = new CaptionButtonRow(this, mainPhase_ && !maximized_);
  row->setObjectName(QStringLiteral("chrome-caption-buttons"));
  // Relies on the row's constructor having installed a QHBoxLayout. The buttons are created
  // without a parent and get the row as theirs from addWidget.
  auto* layout = static_cast<QHBoxLayout*>(row->layout());
  layout->addWidget(
      new CaptionButton(theme(), CaptionGlyph::minimize, labels_.minimize, actions_.minimize));
  layout->addWidget(
      new CaptionButton(theme(), maximized_ ? CaptionGlyph::restore : CaptionGlyph::maximize,
                        maximized_ ? labels_.restore : labels_.maximize, actions_.toggleMaximize));
  layout->addWidget(
      new CaptionButton(theme(), CaptionGlyph::close, labels_.close, actions_.requestClose));
  chrome_.append(row);
  buttons_ = row;
  for (const QPointer<QWidget>& widget : chrome_) {
    // Children added to a window already on screen stay hidden until shown.
    widget->show();
    widget->raise();
  }
  arrange();
}

// Places the content and whatever chrome rebuild has made. The drag regions are recognised by
// object name, so a name changed in rebuild must be changed here as well.
void WindowChromeHost::arrange() {
  content_->setGeometry(rect());
  if (!enabled_)
    return;
  const int w = width();
  for (const QPointer<QWidget>& widget : chrome_) {
    if (auto* edge = qobject_cast<WindowResizeEdgeRegion*>(widget.data())) {
      switch (edge->edge()) {
        case WindowResizeEdge::top:
          // The top edge lies between the two corner squares. In a window narrower than both
          // corners, the width is held at 0 instead of going negative.
          edge->setGeometry(kEdgeInset, 0, std::max(0, w - 2 * kEdgeInset), kEdgeHeight);
          break;
        case WindowResizeEdge::topLeft:
          edge->setGeometry(0, 0, kEdgeInset, kEdgeInset);
          break;
        case WindowResizeEdge::topRight:
          edge->setGeometry(w - kEdgeInset, 0, kEdgeInset, kEdgeInset);
          break;
      }
    } else if (widget->objectName() == QLatin1String("chrome-caption-drag")) {
      // Maximized, the strip starts at the very corner. Otherwise it keeps clear of the edges:
      // kEdgeInset from each side and kEdgeHeight from the top, still ending at kCaptionBottom.
      if (maximized_)
        widget->setGeometry(0, 0, w, kCaptionBottom);
      else
        widget->setGeometry(kEdgeInset, kEdgeHeight, std::max(0, w - 2 * kEdgeInset),
                            kCaptionBottom - kEdgeHeight);
    } else if (widget->objectName() == QLatin1String("chrome-sidebar-drag")) {
      widget->setGeometry(QRect(QPoint(0, kCaptionBottom), kSidebarHead));
    }
  }
  if (buttons_) {
    // The factor 3 is the number of buttons rebuild adds; a fourth would need it raised.
    const QSize size(3 * CaptionButton::kWidth, CaptionButton::kHeight);
    const int inset = mainPhase_ && !maximized_ ? kButtonInset : 0;
    buttons_->setGeometry(QRect(QPoint(w - inset - size.width(), inset), size));
  }
  // Raised again in list order, which keeps the chrome above the content and the buttons above the
  // rest.
  for (const QPointer<QWidget>& widget : chrome_)
    widget->raise();
}

void WindowChromeHost::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  arrange();
}

}  // namespace orvane
