#pragma once

#include <QLayout>
#include <QScrollArea>

class QVBoxLayout;

namespace orvane {

// Lays out one item centred horizontally, at most `maxWidth` wide, at the top.
class CenteredColumnLayout : public QLayout {
  Q_OBJECT

 public:
  explicit CenteredColumnLayout(int maxWidth, QWidget* parent = nullptr);
  ~CenteredColumnLayout() override;

  void setMaxWidth(int maxWidth);

  void addItem(QLayoutItem* item) override;
  int count() const override { return item_ ? 1 : 0; }
  QLayoutItem* itemAt(int index) const override { return index == 0 ? item_ : nullptr; }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
  bool hasHeightForWidth() const override { return item_ && item_->hasHeightForWidth(); }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;

 private:
  QLayoutItem* item_ = nullptr;
  int maxWidth_;
};

// The spacing of a section page; most pages use these values.
struct ConsolePageSpacing {
  int gap = 40;
  int horizontalPadding = 40;
  int topPadding = 48;
  int bottomPadding = 36;
};

// The skeleton of a section page: a vertically scrolling view whose content is a column
// centred at the top, at most 920 pixels plus the side paddings wide, its sections stretched
// to the column's width with `gap` pixels between them.
class ConsolePage : public QScrollArea {
  Q_OBJECT

 public:
  static constexpr int kMaxContentWidth = 920;

  using Spacing = ConsolePageSpacing;

  explicit ConsolePage(Spacing spacing = {}, QWidget* parent = nullptr);

  // Adds a section at the bottom; the page owns it.
  void addSection(QWidget* section);
  // The column widget holding the sections.
  QWidget* column() const { return column_; }

 private:
  QWidget* column_;
  QVBoxLayout* sections_;
};

}  // namespace orvane
