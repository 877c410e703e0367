/*
 * Draws the brand half from a cached still image plus a few live layers. The constructor loads and
 * prepares the texture once; renderBackdrop() paints the still layers for the current size, and
 * paintEvent() copies them and adds the pointer spot, the name and the slogan on top. Mouse moves
 * and leaving steer the spot by setting its place and the target of its opacity animation, which
 * paintEvent() reads. Without a texture the glows and the text remain.
 */
#include "ui/features/login/login_stage.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ui/kit/theme/theme.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/brand_icon.h"

namespace orvane {

namespace {

const QColor kBackdrop(0x0D, 0x0E, 0x11);
const QColor kLightText(0xF4, 0xF4, 0xF2);
constexpr int kMarkSide = 26;
constexpr int kCornerInset = 28;
constexpr qreal kTextureOpacity = 0.7;
constexpr qreal kSpotTextureOpacity = 0.9;
constexpr qreal kSpotRadius = 190;
constexpr qreal kSpotGlowRadius = 230;
constexpr int kSpotFadeMs = 220;
constexpr qreal kTextureOverscale = 1.25;
constexpr qreal kSloganInset = 36;

// The texture as the stage shows it: colour-inverted and slightly softened.
QImage preparedTexture(const QImage& source) {
  // A texture that failed to load stays null, which the drawing code tests for.
  if (source.isNull())
    return {};
  QImage inverted = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  inverted.invertPixels(QImage::InvertRgb);
  // Down and up again: a slight blur without a filter pass.
  const QSize size = inverted.size();
  return inverted.scaled(size / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
      .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

LoginStage::LoginStage(const Theme& theme, QWidget* parent) : ThemedWidget(theme, parent) {
  setObjectName(QStringLiteral("login-stage"));
  setFixedWidth(kWidth);
  // Without tracking, moves would arrive only while a mouse button is held down.
  setMouseTracking(true);
  texture_ = preparedTexture(QImage(theme.assetPath(QString::fromLatin1(kTexture))));
  spotOpacity_ = new AnimatedValue(this, 0, kSpotFadeMs, QEasingCurve::InOutCubic);
  mark_ = new BrandIcon(theme, kMarkSide, QString::fromLatin1(BrandIcon::kBrandMark), this);
  // The mark is drawn dark; the stage is dark in both appearances.
  mark_->setInvert(true);
  mark_->move(kCornerInset, kCornerInset);
}

void LoginStage::setSlogan(const QString& slogan) {
  slogan_ = slogan;
  update();
}

void LoginStage::resizeEvent(QResizeEvent* event) {
  ThemedWidget::resizeEvent(event);
  renderBackdrop();
}

// Costly gradients and scaling happen here once per size, so that following the pointer needs no
// more than a copy of the result.
void LoginStage::renderBackdrop() {
  backdrop_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
  backdrop_.fill(kBackdrop);
  QPainter painter(&backdrop_);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF area(QPointF(0, 0), QSizeF(size()));

  // On a stage of 384 by 600 the glow is centred at (192, 48) with a radius of about 307.
  QRadialGradient glow(QPointF(area.width() * 0.5, area.height() * 0.08), area.width() * 0.8);
  glow.setColorAt(0, QColor(0x5B, 0x6C, 0xFF, 70));
  glow.setColorAt(1, QColor(0x5B, 0x6C, 0xFF, 0));
  painter.fillRect(area, glow);

  if (!texture_.isNull()) {
    // Larger than the stage, faded out diagonally and towards the top and bottom.
    QImage layer(size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be cleared before anything is blended into
    // it.
    layer.fill(Qt::transparent);
    {
      // The inner block ends this painter before the layer itself is drawn into the backdrop.
      QPainter p(&layer);
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      // A width of 384 becomes 480, placed at x = -48, so the overhang is cut off evenly on both
      // sides.
      const QSizeF drawn = QSizeF(size()) * kTextureOverscale;
      p.drawImage(
          QRectF(QPointF((area.width() - drawn.width()) / 2, (area.height() - drawn.height()) / 2),
                 drawn),
          texture_);
      // From here on a fill keeps the texture's colour and multiplies its alpha by the gradient's
      // alpha. The two fades therefore combine: at the centre the diagonal leaves about 58 % and
      // the vertical one takes nothing away.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      QLinearGradient diagonal(area.topLeft(), area.bottomRight());
      diagonal.setColorAt(0, QColor(0, 0, 0, 255));
      diagonal.setColorAt(1, QColor(0, 0, 0, 40));
      p.fillRect(area, diagonal);
      QLinearGradient vertical(area.topLeft(), area.bottomLeft());
      vertical.setColorAt(0, QColor(0, 0, 0, 0));
      vertical.setColorAt(0.2, QColor(0, 0, 0, 255));
      vertical.setColorAt(0.75, QColor(0, 0, 0, 255));
      vertical.setColorAt(1, QColor(0, 0, 0, 0));
      p.fillRect(area, vertical);
    }
    painter.setOpacity(kTextureOpacity);
    painter.drawImage(0, 0, layer);
    painter.setOpacity(1);
  }

  // Starts at 70 % of the height, for example at 420 of 600. Above that the gradient stays at
  // alpha 0, so filling the whole area changes only the lower part.
  QLinearGradient fade(QPointF(0, area.height() * 0.7), area.bottomLeft());
  fade.setColorAt(0, QColor(kBackdrop.red(), kBackdrop.green(), kBackdrop.blue(), 0));
  fade.setColorAt(1, kBackdrop);
  painter.fillRect(area, fade);
}

void LoginStage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Covers a paint that finds no backdrop of the current size.
  if (backdrop_.size() != size())
    renderBackdrop();
  painter.drawImage(0, 0, backdrop_);

  const qreal spot = spotOpacity_->value();
  // At 0 the spot is skipped entirely; in between, both the glow and the texture scale with the
  // animated value.
  if (spot > 0) {
    QRadialGradient glow(spot_, kSpotGlowRadius);
    glow.setColorAt(0, QColor(255, 255, 255, int(28 * spot)));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(rect(), glow);
    if (!texture_.isNull()) {
      // The clip and the opacity must be undone before the name and the slogan are drawn.
      painter.save();
      QPainterPath circle;
      circle.addEllipse(spot_, kSpotRadius, kSpotRadius);
      painter.setClipPath(circle);
      painter.setOpacity(kSpotTextureOpacity * spot * 0.35);
      // Same size and offset as in renderBackdrop(), so the brighter texture lies exactly over the
      // faded one.
      const QSizeF drawn = QSizeF(size()) * kTextureOverscale;
      painter.drawImage(
          QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
          texture_);
      painter.restore();
    }
  }

  // The product name beside the mark.
  QFont name = theme().font(textSpec(OrvaneTextRole::body).withSize(15).withWeight(600));
  painter.setFont(name);
  painter.setPen(kLightText);
  painter.drawText(QRectF(kCornerInset + kMarkSide + 10, kCornerInset, width(), kMarkSide),
                   Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Orvane"));

  // The slogan, one centred line per line of the text; a line too long for the stage wraps.
  const QFont sloganFont = theme().font(textSpec(OrvaneTextRole::display).withSize(24));
  painter.setFont(sloganFont);
  const QRectF room(kSloganInset, 0, width() - 2 * kSloganInset, height());
  const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
  // The lines are measured first, because the total height must be known before the first can be
  // placed. With 60 in total on a height of 600, the first line starts at 270.
  const QStringList lines = slogan_.split(u'\n');
  QList<QRectF> blocks;
  qreal total = 0;
  for (const QString& line : lines) {
    blocks << painter.boundingRect(room, flags, line);
    total += blocks.last().height();
  }
  qreal top = (height() - total) / 2;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    painter.drawText(QRectF(room.left(), top, room.width(), blocks[i].height()), flags, lines[i]);
    top += blocks[i].height();
  }
}

void LoginStage::mouseMoveEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  // After a leave `pointer_` is empty and differs from every position, so the first move back
  // starts the fade-in again.
  if (pointer_ != position) {
    pointer_ = position;
    spot_ = position;
    spotOpacity_->animateTo(1);
    // The spot can move while its opacity already rests at 1, so the repaint is requested here
    // too.
    update();
  }
  ThemedWidget::mouseMoveEvent(event);
}

void LoginStage::leaveEvent(QEvent* event) {
  // `spot_` keeps the last position, so the fade-out happens where the pointer left.
  pointer_.reset();
  spotOpacity_->animateTo(0);
  ThemedWidget::leaveEvent(event);
}

}  // namespace orvane
