/*
 * Draws a three-stop slider and turns pointer drags and assistive actions into level reports.
 * Every such input ends in selectIndex, which only calls the callback; the level shown changes
 * when the owner answers through setLevel. While the pointer is down, drag_ holds the thumb's
 * place and reported_ the last level sent, so moves within one third are not reported again. After
 * a release the thumb glides to the stop of the level held at that time.
 */
#include "ui/features/voice_input/polish_level_control.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/theme/motion.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {

namespace geo = polish_slider_geometry;

namespace {

constexpr int kStops = 3;
// Track and thumb share one centre line with the dots: 9 + 14 / 2 and 6 + 20 / 2 both give 16.
// Change these values together.
constexpr qreal kTrackTop = 9;
constexpr qreal kTrackHeight = 14;
constexpr qreal kThumbTop = 6;
constexpr qreal kDotSize = 5;
constexpr qreal kDotCentreY = 16;
constexpr qreal kThumbBorder = 1.5;
constexpr qreal kHaloSpread = 2;

QString levelKey(VoiceInputPolishLevel level) {
  switch (level) {
    case VoiceInputPolishLevel::off:
      return QStringLiteral("uiPolishOff");
    case VoiceInputPolishLevel::medium:
      return QStringLiteral("uiStandardPolish");
    case VoiceInputPolishLevel::high:
      break;
  }
  return QStringLiteral("uiAdvancedPolish");
}

// Lets callers ask for a neighbour without a range check: stop 3 becomes 2 and stop -1 becomes 0.
int clampedStop(int i) {
  return std::clamp(i, 0, kStops - 1);
}

QPainterPath pill(const QRectF& rect) {
  QPainterPath path;
  path.addRoundedRect(rect, rect.height() / 2, rect.height() / 2);
  return path;
}

// The slider as assistive technologies see it: one node without children, with a value and
// the increase and decrease actions.
class PolishLevelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit PolishLevelAccessible(PolishLevelControl* control)
      : QAccessibleWidget(control, QAccessible::Slider) {}

  // The result is a void pointer, so the cast to the value interface has to happen here; a plain
  // this would point at the wrong base class part.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface)
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  // The thumb is a real child widget, which the base class would list as a node of its own.
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }

  QString text(QAccessible::Text t) const override {
    switch (t) {
      case QAccessible::Name:
        return control()->title();
      case QAccessible::Value:
        return control()->levelName(control()->restingStop());
      default:
        return QAccessibleWidget::text(t);
    }
  }

  QVariant currentValue() const override { return control()->restingStop(); }
  // This only asks for a level. The value read back stays the same until the owner calls setLevel.
  void setCurrentValue(const QVariant& value) override { control()->selectIndex(value.toInt()); }
  QVariant maximumValue() const override { return kStops - 1; }
  QVariant minimumValue() const override { return 0; }
  QVariant minimumStepSize() const override { return 1; }

  QStringList actionNames() const override {
    return {QAccessibleActionInterface::increaseAction(),
            QAccessibleActionInterface::decreaseAction()};
  }
  // Each action is described by the level it leads to. At the top stop, increase names the top
  // level again because levelName clamps.
  QString localizedActionDescription(const QString& action) const override {
    const int s = control()->restingStop();
    if (action == QAccessibleActionInterface::increaseAction())
      return control()->levelName(s + 1);
    if (action == QAccessibleActionInterface::decreaseAction())
      return control()->levelName(s - 1);
    return {};
  }
  void doAction(const QString& action) override {
    const int s = control()->restingStop();
    if (action == QAccessibleActionInterface::increaseAction())
      control()->selectIndex(s + 1);
    else if (action == QAccessibleActionInterface::decreaseAction())
      control()->selectIndex(s - 1);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  PolishLevelControl* control() const { return static_cast<PolishLevelControl*>(widget()); }
};

// Qt passes class names to its factories, and the meta-object's name includes the namespace. A
// null result leaves the object to other factories.
QAccessibleInterface* polishLevelAccessibleFactory(const QString& key, QObject* object) {
  if (key == QLatin1String(PolishLevelControl::staticMetaObject.className()))
    if (auto* control = qobject_cast<PolishLevelControl*>(object))
      return new PolishLevelAccessible(control);
  return nullptr;
}

void installAccessibleFactoryOnce() {
  static const bool installed = [] {
    QAccessible::installFactory(polishLevelAccessibleFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace

int polishSelectedIndex(VoiceInputPolishLevel level) {
  const auto* at = std::find(kPolishLevelsInOrder.begin(), kPolishLevelsInOrder.end(), level);
  return at == kPolishLevelsInOrder.end() ? 1 : int(at - kPolishLevelsInOrder.begin());
}

QString polishLevelNameKey(VoiceInputPolishLevel level) {
  return levelKey(level);
}

namespace polish_slider_geometry {

// With three stops this is (240 - 20) / 2 = 110, so the thumb's left edge rests at 0, 110 or 220.
// The test on n prevents a division by zero.
qreal stride(int n) {
  return n > 1 ? (kTrackWidth - kThumbSize) / (n - 1) : 0;
}

qreal detentX(int i, int n) {
  return stride(n) * i;
}

qreal fillWidth(int i, int n) {
  return detentX(i, n) + kThumbSize / 2;
}

// Centres the thumb under the pointer: x = 50 gives 40, while x = 5 gives 0 and x = 300 gives 220.
qreal thumbXForPointer(qreal x) {
  return std::clamp(x - kThumbSize / 2, 0.0, kTrackWidth - kThumbSize);
}

// Divides the track into equal parts, not by the nearest stop. With three stops each part is 80
// wide: x = 70 is still stop 0, although the middle dot at 120 is nearer than the first at 10. The
// clamp catches x = 240, which would give 3, and negative positions.
int indexForX(int n, qreal x) {
  if (n <= 0)
    return 0;
  const int index = int(std::floor(x / (kTrackWidth / n)));
  return std::clamp(index, 0, n - 1);
}

}  // namespace polish_slider_geometry

PolishSliderThumb::PolishSliderThumb(const Theme& theme, QWidget* parent)
    : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("polish-slider-thumb"));
  // Presses on the disc must reach the slider beneath, which handles the whole drag.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(int(geo::kThumbSize) + 2 * kMargin, int(geo::kThumbSize) + 2 * kMargin);
}

void PolishSliderThumb::setRestingStop(int stop) {
  if (stop == stop_)
    return;
  stop_ = stop;
  update();
}

void PolishSliderThumb::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const OrvaneColors& c = colors();
  const QRectF disc(kMargin, kMargin, geo::kThumbSize, geo::kThumbSize);
  QList<BoxShadow> shadows{c.thumbShadow()};
  // The halo reaches 2 pixels beyond the disc, so it fits in the margin of 5 that the fixed size
  // adds on each side.
  if (stop_ == kStops - 1)
    shadows.append(BoxShadow{QPointF(0, 0), 0, kHaloSpread, c.accentWash});
  theme().paintBox(painter, disc,
                   BoxStyle{c.panel, geo::kThumbSize / 2, false,
                            stop_ > 0 ? c.accent : c.lineStrong, kThumbBorder, shadows});
}

// The thumb starts at its stop and the colour blend at 1, its finished value, so the first
// painting shows the given level without motion.
PolishLevelControl::PolishLevelControl(const Theme& theme, VoiceInputPolishLevel level,
                                       OnChanged onChanged, const AppL10n& l10n, QWidget* parent)
    : ThemedWidget(theme, parent),
      level_(level),
      onChanged_(std::move(onChanged)),
      reported_(level),
      colorFrom_(polishSelectedIndex(level)),
      thumbX_(new AnimatedValue(this, geo::detentX(polishSelectedIndex(level), kStops),
                                kStandardMotionMs, standardMotionCurve())),
      colorBlend_(new AnimatedValue(this, 1, kColorMotionMs, standardMotionCurve())),
      thumb_(new PolishSliderThumb(theme, this)) {
  installAccessibleFactoryOnce();
  setObjectName(QStringLiteral("polish-slider-track"));
  setFocusPolicy(Qt::NoFocus);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  thumb_->setRestingStop(restingStop());
  connect(thumbX_, &AnimatedValue::valueChanged, this, [this] { placeThumb(); });
  setL10n(l10n);
  placeThumb();
}

void PolishLevelControl::setLevel(VoiceInputPolishLevel level) {
  // During a drag a late answer to an earlier report must not make the pointer's third count
  // as a new crossing.
  if (!drag_)
    reported_ = level;
  if (level == level_)
    return;
  // Must be read before level_ changes, since restingStop derives from it; the colour blend starts
  // from this stop.
  const int from = restingStop();
  level_ = level;
  colorFrom_ = from;
  colorBlend_->jumpTo(0);
  colorBlend_->animateTo(1);
  thumb_->setRestingStop(restingStop());
  // During a drag the thumb stays under the pointer, and endDrag later sends it to the new stop.
  if (!drag_)
    thumbX_->animateTo(geo::detentX(restingStop(), kStops));
  // Sent after level_ has changed, so a client that reads the value in response gets the new stop.
  QAccessibleValueChangeEvent event(this, restingStop());
  QAccessible::updateAccessibility(&event);
  update();
}

void PolishLevelControl::setL10n(const AppL10n& l10n) {
  QStringList names;
  // The names are stored in stop order, which lets levelName use a stop directly as the index.
  for (VoiceInputPolishLevel level : kPolishLevelsInOrder)
    names << l10n.string(levelKey(level));
  const QString title = l10n.string(QStringLiteral("uiPolishLevel"));
  if (names == names_ && title == title_)
    return;
  names_ = names;
  title_ = title;
  setAccessibleName(title_);
  update();
}

qreal PolishLevelControl::thumbLeft() const {
  return drag_ ? *drag_ : thumbX_->value();
}

QString PolishLevelControl::levelName(int i) const {
  return names_.value(clampedStop(i));
}

// Leaves level_ alone. In a drag that starts at off, reaching x = 80 reports medium once; further
// moves up to 159 report nothing even if the owner has not answered, and going back to 79 reports
// off.
void PolishLevelControl::selectIndex(int i) {
  const VoiceInputPolishLevel chosen = kPolishLevelsInOrder[std::size_t(clampedStop(i))];
  const VoiceInputPolishLevel current = drag_ ? reported_ : level_;
  if (chosen == current)
    return;
  // Set before the callback, so a call that comes back here during a drag already compares with
  // the new level.
  reported_ = chosen;
  if (onChanged_)
    onChanged_(chosen);
}

QSize PolishLevelControl::sizeHint() const {
  const int nameHeight = int(std::ceil(theme().lineHeight(textSpec(OrvaneTextRole::metaMono))));
  return QSize(int(geo::kTrackWidth) + 2 * kOverhang, kAreaHeight + kNameGap + nameHeight);
}

// Only the gradient's last colour is used, because paintEvent builds its own gradient over the
// current fill. A stop without a gradient ends in the plain track colour.
QColor PolishLevelControl::fillEndColor(int stop) const {
  const auto gradient = colors().polishFillGradient(stop, 0, 1);
  if (!gradient)
    return colors().track;
  return gradient->stops().constLast().second;
}

void PolishLevelControl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // From here on x = 0 is the track's left end, as the geometry functions expect.
  painter.translate(kOverhang, 0);
  const OrvaneColors& c = colors();
  const int s = restingStop();
  const qreal t = thumbLeft();

  painter.fillPath(pill(QRectF(0, kTrackTop, geo::kTrackWidth, kTrackHeight)), c.sunken);

  // The fill ends at the thumb's centre, hidden under the disc: a thumb at 110 gives a fill of
  // 120.
  const qreal fill = t + geo::kThumbSize / 2;
  const QColor end = lerpColor(fillEndColor(colorFrom_), fillEndColor(s), colorBlend_->value());
  QLinearGradient gradient(QPointF(0, 0), QPointF(fill, 0));
  gradient.setColorAt(0, c.track);
  gradient.setColorAt(1, end);
  painter.fillPath(pill(QRectF(0, kTrackTop, fill, kTrackHeight)), gradient);

  for (int i = 0; i < kStops; ++i) {
    // Dots follow the level, not the dragged thumb. At stop 1 the first dot counts as passed, the
    // second as current and the third as ahead.
    const QColor dot = i < s ? c.canvas : i == s ? c.inkTertiary : c.inkFaint;
    painter.setPen(Qt::NoPen);
    painter.setBrush(dot);
    painter.drawEllipse(QPointF(geo::fillWidth(i, kStops), kDotCentreY), kDotSize / 2,
                        kDotSize / 2);
  }

  const QRectF nameLine(0, kAreaHeight + kNameGap, geo::kTrackWidth,
                        height() - kAreaHeight - kNameGap);
  drawElidedLine(painter, nameLine, levelName(s), theme().font(OrvaneTextRole::metaMono),
                 c.inkMuted, Qt::AlignRight);
}

// The widget's corner lies a margin outside the disc, so for a thumb at 110 it moves to x = 6 +
// 110 - 5 = 111. The slider repaints too, since its fill depends on the thumb's place.
void PolishLevelControl::placeThumb() {
  const int m = PolishSliderThumb::kMargin;
  thumb_->move(kOverhang + int(std::lround(thumbLeft())) - m, int(kThumbTop) - m);
  update();
}

void PolishLevelControl::dragTo(qreal trackX) {
  // Set before selectIndex, which then compares with reported_, and a setLevel made from the
  // callback leaves the thumb where it is.
  drag_ = geo::thumbXForPointer(trackX);
  // Keeps the animated value at the pointer, so the glide after release starts there and not at
  // the old stop.
  thumbX_->jumpTo(*drag_);
  placeThumb();
  // Takes the pointer's own position, not the thumb's clamped left edge, which lies half a thumb
  // further left.
  selectIndex(geo::indexForX(kStops, trackX));
}

// Reports nothing itself. If the owner has not answered yet, the thumb heads for the old level and
// a later setLevel redirects it. Calls without a drag do nothing.
void PolishLevelControl::endDrag() {
  if (!drag_)
    return;
  drag_.reset();
  reported_ = level_;
  thumbX_->animateTo(geo::detentX(restingStop(), kStops));
  placeThumb();
}

void PolishLevelControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return ThemedWidget::mousePressEvent(event);
  // A press starts a gesture: its first report compares with the level shown.
  reported_ = level_;
  // A press alone can change the level: at widget x = 206 the track position is 200, which selects
  // stop 2.
  dragTo(event->position().x() - kOverhang);
}

void PolishLevelControl::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_)
    return ThemedWidget::mouseMoveEvent(event);
  dragTo(event->position().x() - kOverhang);
}

void PolishLevelControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton)
    return ThemedWidget::mouseReleaseEvent(event);
  endDrag();
}

void PolishLevelControl::hideEvent(QHideEvent* event) {
  // A pointer lost with the window counts as a cancel.
  endDrag();
  ThemedWidget::hideEvent(event);
}

void PolishLevelControl::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  placeThumb();
}

}  // namespace orvane
