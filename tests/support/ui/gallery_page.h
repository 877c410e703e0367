#pragma once

#include <QBoxLayout>
#include <QGridLayout>

#include "ui/kit/widgets/themed_widget.h"

namespace orvane::test {

// A page on the window background for gallery screenshots: captioned rows of widgets.
class GalleryPage : public ThemedWidget {
  Q_OBJECT

 public:
  explicit GalleryPage(const Theme& theme, QWidget* parent = nullptr);

  // A caption line, then a row the caller fills.
  QHBoxLayout* addRow(const QString& caption);
  // A caption line, then a grid.
  QGridLayout* addGrid(const QString& caption);
  // A widget spanning the page's width.
  void addWide(QWidget* widget);
  void addStretch();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QVBoxLayout* column_;
};

// A one-line text in a role, for captions inside galleries.
class GalleryCaption : public ThemedWidget {
  Q_OBJECT

 public:
  GalleryCaption(const Theme& theme, const QString& text,
                 OrvaneTextRole role = OrvaneTextRole::metaMonoSmall, QWidget* parent = nullptr);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  OrvaneTextRole role_;
};

}  // namespace orvane::test
