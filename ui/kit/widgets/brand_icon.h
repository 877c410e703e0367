#pragma once

#include <QImage>
#include <optional>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

// The application's logo: an image of the asset folder drawn in a square, optionally with
// inverted colours (alpha kept) and rounded corners. Announced as "Orvane".
class BrandIcon : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr const char* kConsoleLogo = "assets/brand/ConsoleLogo.png";
  static constexpr const char* kBrandMark = "assets/brand/BrandMark.png";

  BrandIcon(const Theme& theme, int size, const QString& asset = QString::fromLatin1(kConsoleLogo),
            QWidget* parent = nullptr);

  void setSize(int size);
  void setCornerRadius(std::optional<qreal> radius);
  void setInvert(bool invert);
  void setAsset(const QString& asset);

  bool hasImage() const { return !image_.isNull(); }
  QSize sizeHint() const override { return QSize(size_, size_); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void load();

  int size_;
  std::optional<qreal> cornerRadius_;
  bool invert_ = false;
  QString asset_;
  QImage image_;
};

// Red, green and blue each become 255 minus themselves; alpha stays.
QImage invertedKeepingAlpha(const QImage& image);

}  // namespace orvane
