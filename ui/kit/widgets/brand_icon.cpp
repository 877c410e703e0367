/*
 * Draws one image of the asset folder centred in a fixed square. The image is read at construction
 * and on setAsset(); rounding and inversion happen at paint time, so image_ keeps its original
 * pixels.
 */
#include "ui/kit/widgets/brand_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace orvane {

BrandIcon::BrandIcon(const Theme& theme, int size, const QString& asset, QWidget* parent)
    : ThemedWidget(theme, parent), size_(size), asset_(asset) {
  setAccessibleName(QStringLiteral("Orvane"));
  setFixedSize(size, size);
  load();
}

void BrandIcon::setSize(int size) {
  size_ = size;
  setFixedSize(size, size);
  update();
}

void BrandIcon::setCornerRadius(std::optional<qreal> radius) {
  cornerRadius_ = radius;
  update();
}

void BrandIcon::setInvert(bool invert) {
  invert_ = invert;
  update();
}

void BrandIcon::setAsset(const QString& asset) {
  asset_ = asset;
  load();
  update();
}

void BrandIcon::load() {
  // A file that cannot be read leaves a null image: hasImage() is then false and nothing is
  // painted.
  image_ = QImage(theme().assetPath(asset_));
}

void BrandIcon::paintEvent(QPaintEvent*) {
  if (image_.isNull())
    return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box(0, 0, size_, size_);
  if (cornerRadius_) {
    QPainterPath clip;
    clip.addRoundedRect(box, *cornerRadius_, *cornerRadius_);
    painter.setClipPath(clip);
  }
  // A 200 x 100 image in a 40 pixel square is fitted to 40 x 20 and drawn from (0, 10).
  const QSizeF fitted = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
  const QRectF target(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
  painter.drawImage(target, invert_ ? invertedKeepingAlpha(image_) : image_);
}

QImage invertedKeepingAlpha(const QImage& image) {
  // ARGB32 holds colours not multiplied by alpha, so half-transparent white (255, 255, 255, 128)
  // turns into (0, 0, 0, 128).
  QImage result = image.convertToFormat(QImage::Format_ARGB32);
  result.invertPixels(QImage::InvertRgb);
  return result;
}

}  // namespace orvane
