#pragma once

#include <QLayout>
#include <QList>

namespace orvane {

// A flow layout: items fill a line left to right, 18 pixels apart, and wrap to a new line
// 6 pixels below the tallest item of the previous one; each item is centred vertically in
// its line. An item wider than the whole width gets exactly the width.
class WrapLayout : public QLayout {
  Q_OBJECT

 public:
  static constexpr int kItemGap = 18;
  static constexpr int kLineGap = 6;

  explicit WrapLayout(QWidget* parent = nullptr);
  // Other gaps, and lines centred in the width instead of starting at its left.
  WrapLayout(int itemGap, int lineGap, bool centredLines, QWidget* parent = nullptr);
  ~WrapLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(items_.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  // One line of every item (the widest the layout wants to be).
  QSize sizeHint() const override;
  // Nothing forces a width: the narrowest is 0.
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

 private:
  // Lays the items out in `rect` (placing them when `apply`); answers the height used.
  int arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> items_;
  int itemGap_ = kItemGap;
  int lineGap_ = kLineGap;
  bool centredLines_ = false;
};

}  // namespace orvane
