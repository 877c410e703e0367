/*
 * Measures and paints key caps, alone or in a row with separators. KeyCap offers capSize and
 * paintCap as static functions, and KeyCapGroup calls them for its keys instead of creating child
 * widgets, so a cap looks the same in both. Sizes come from the theme's fonts at the time of the
 * call and are not cached. The group's measuring and painting walk the keys with the same gaps and
 * must stay in step.
 */
#include "ui/kit/widgets/key_cap.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "ui/kit/theme/box_painting.h"
#include "ui/kit/widgets/text_block.h"

namespace orvane {
namespace {

constexpr qreal kHeroMinWidth = 44;
constexpr qreal kHeroHeight = 30;
constexpr qreal kHeroPadding = 10;
constexpr qreal kSettingPaddingX = 10;
constexpr qreal kSettingPaddingY = 5;

OrvaneTextRole roleOf(KeyCapStyle style) {
  return style == KeyCapStyle::hero ? OrvaneTextRole::keycapHero : OrvaneTextRole::keycapSetting;
}

// A text line box tall enough for the glyphs of a 1.0 line height.
qreal glyphLine(const Theme& theme, OrvaneTextRole role) {
  // A 12 pixel font gets at least 15, and a larger line height from the theme wins.
  return std::max(theme.lineHeight(role), theme.textPixels(textSpec(role).size) * 1.25);
}

}  // namespace

KeyCap::KeyCap(const Theme& theme, const QString& label, KeyCapStyle style, QWidget* parent)
    : ThemedWidget(theme, parent), label_(label), style_(style) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAccessibleName(label);
}

void KeyCap::setLabel(const QString& label) {
  label_ = label;
  setAccessibleName(label);
  // The cap's width follows its text, so the parent layout has to ask for the size again.
  updateGeometry();
  update();
}

QSizeF KeyCap::capSize(const Theme& theme, const QString& label, KeyCapStyle style) {
  const qreal text = textAdvance(theme.font(roleOf(style)), label);
  // The 2 is the left and right border. Text 10 wide gives 32 and is raised to the minimum of 44;
  // text 40 wide gives 62. The height does not depend on the font.
  if (style == KeyCapStyle::hero)
    return QSizeF(std::max(kHeroMinWidth, text + 2 * kHeroPadding + 2), kHeroHeight);
  // Has no minimum width: text 30 wide gives 30 + 20 + 2 = 52.
  return QSizeF(text + 2 * kSettingPaddingX + 2,
                glyphLine(theme, roleOf(style)) + 2 * kSettingPaddingY + 2);
}

void KeyCap::paintCap(QPainter& painter, const QRectF& box, const Theme& theme,
                      const QString& label, KeyCapStyle style) {
  const OrvaneColors& c = theme.colors();
  // The group paints several caps with one painter, so the render hint and other changes must not
  // leak out.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF labelBox;
  QColor ink;
  if (style == KeyCapStyle::hero) {
    // The border is 1 pixel on the top and sides and 3 at the bottom, inside the box.
    const QRectF inner = box.adjusted(1, 1, -1, -3);
    QPainterPath outer;
    outer.addRoundedRect(box, 8, 8);
    QPainterPath hollow;
    hollow.addRoundedRect(inner, 7, 7);
    // The border is filled as the ring between two shapes because its sides differ in thickness. A
    // 44 x 30 box leaves a 42 x 26 inside, with a corner radius 1 smaller.
    painter.fillPath(outer.subtracted(hollow), c.heroKeyBorder);
    painter.fillPath(hollow, c.heroKeyFill);
    // The inner box has already lost the 1 pixel border, and a further 9 on each side leaves 42
    // for text 40 wide in a 62 wide cap.
    labelBox = inner.adjusted(kHeroPadding - 1, 0, -(kHeroPadding - 1), 0);
    ink = c.heroInk;
  } else {
    paintBox(painter, box, BoxStyle{c.sunken, 7, false, c.line, 1, {}});
    labelBox = box.adjusted(kSettingPaddingX + 1, 1, -kSettingPaddingX - 1, -1);
    ink = c.inkSecondary;
  }
  drawElidedLine(painter, labelBox, label, theme.font(roleOf(style)), ink, Qt::AlignHCenter);
  painter.restore();
}

QSize KeyCap::sizeHint() const {
  const QSizeF size = capSize(theme(), label_, style_);
  // Rounded up so that the widget is not smaller than the cap painted in it.
  return QSize(int(std::ceil(size.width())), int(std::ceil(size.height())));
}

void KeyCap::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Paints at the exact fractional size from the top left corner, not stretched to the widget.
  paintCap(painter, QRectF(QPointF(0, 0), capSize(theme(), label_, style_)), theme(), label_,
           style_);
}

KeyCapGroup::KeyCapGroup(const Theme& theme, const QStringList& keys, KeyCapStyle style,
                         const QString& separator, QWidget* parent)
    : ThemedWidget(theme, parent), keys_(keys), style_(style), separator_(separator) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // An empty separator would run the key names together when read aloud, so a space stands in.
  setAccessibleName(keys.join(separator.isEmpty() ? QStringLiteral(" ") : separator));
}

void KeyCapGroup::setKeys(const QStringList& keys) {
  keys_ = keys;
  setAccessibleName(keys.join(separator_.isEmpty() ? QStringLiteral(" ") : separator_));
  updateGeometry();
  update();
}

QFont KeyCapGroup::separatorFont(const Theme& theme, KeyCapStyle style) {
  if (style == KeyCapStyle::hero)
    return theme.font(TextSpec{FontFamily::system, 12, 400, 1.0, 0, false});
  return theme.font(OrvaneTextRole::metaMono);
}

// The width of a hero row joined by "+", computed without a widget. It agrees with contentWidth
// for a hero group using that separator.
qreal KeyCapGroup::heroWidth(const Theme& theme, const QStringList& keys) {
  // Without this, the count of joints below would be -1 and the width negative.
  if (keys.isEmpty())
    return 0;
  qreal width = 0;
  for (const QString& key : keys)
    width += KeyCap::capSize(theme, key, KeyCapStyle::hero).width();
  const qreal plus = textAdvance(separatorFont(theme, KeyCapStyle::hero), QStringLiteral("+"));
  // Three keys have two joints, each a plus sign with a gap on both sides.
  return width + (keys.size() - 1) * (2 * kGap + plus);
}

qreal KeyCapGroup::contentWidth() const {
  // Carries its own trailing gap, so an empty separator adds nothing and neighbouring caps stand
  // one kGap apart.
  const qreal separator =
      separator_.isEmpty() ? 0 : textAdvance(separatorFont(theme(), style_), separator_) + kGap;
  qreal width = 0;
  for (int i = 0; i < keys_.size(); ++i) {
    if (i > 0)
      width += kGap + separator;
    width += KeyCap::capSize(theme(), keys_[i], style_).width();
  }
  return width;
}

QSize KeyCapGroup::sizeHint() const {
  // The tallest cap sets the height; a group without keys is 0 x 0.
  qreal height = 0;
  for (const QString& key : keys_)
    height = std::max(height, KeyCap::capSize(theme(), key, style_).height());
  return QSize(int(std::ceil(contentWidth())), int(std::ceil(height)));
}

void KeyCapGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFont font = separatorFont(theme(), style_);
  const QColor ink = style_ == KeyCapStyle::hero ? colors().heroInkFaint : colors().inkFaint;
  const qreal separatorWidth = separator_.isEmpty() ? 0 : textAdvance(font, separator_);
  qreal x = 0;
  for (int i = 0; i < keys_.size(); ++i) {
    if (i > 0) {
      x += kGap;
      if (!separator_.isEmpty()) {
        // The box is 1 pixel wider than the measured text to leave room against eliding, but x
        // advances by the measured width so that the total still equals contentWidth.
        drawElidedLine(painter, QRectF(x, 0, separatorWidth + 1, height()), separator_, font, ink);
        x += separatorWidth + kGap;
      }
    }
    const QSizeF cap = KeyCap::capSize(theme(), keys_[i], style_);
    // Centres the cap vertically: a cap 30 high in a widget 34 high starts at 2.
    KeyCap::paintCap(painter, QRectF(QPointF(x, (height() - cap.height()) / 2), cap), theme(),
                     keys_[i], style_);
    x += cap.width();
  }
}

}  // namespace orvane
