#pragma once

#include <QList>
#include <QPointer>
#include <functional>
#include <optional>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// One tab: its label at the bottom of a 36-pixel box, `ink` when selected or hovered, and
// 8 pixels below it a 3-pixel bar that is filled with `ink` while the tab is selected.
class TabButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kLabelBoxHeight = 36;
  static constexpr int kIndicatorGap = 8;
  static constexpr int kIndicatorHeight = 3;

  explicit TabButton(const Theme& theme, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setSelected(bool selected);

  const QString& label() const { return label_; }
  bool isSelected() const { return selected_; }
  QColor labelColor() const;
  // The bar's colour now (transparent while not selected).
  QColor indicatorColor() const;

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
  bool selected_ = false;
  AnimatedValue* indicator_;
};

// A row of text tabs over indices, with an optional trailing view; OrvaneTabStrip gives it
// values.
class TabStripControl : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kGap = 8;
  static constexpr int kTrailingLift = 6;

  explicit TabStripControl(const Theme& theme, QWidget* parent = nullptr);

  void setLabels(const QStringList& labels);
  void setSelectedIndex(int index);
  void setOnTapped(std::function<void(int)> onTapped);
  // A view at the end of the strip, lifted 6 pixels off its bottom; the strip owns it.
  void setTrailing(QWidget* trailing);

  int count() const { return int(tabs_.size()); }
  TabButton* tab(int index) const { return tabs_.value(index); }
  int selectedIndex() const { return selected_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();

  QList<TabButton*> tabs_;
  QPointer<QWidget> trailing_;
  int selected_ = -1;
  std::function<void(int)> onTapped_;
};

template <typename T>
class OrvaneTabStrip : public TabStripControl {
 public:
  OrvaneTabStrip(const Theme& theme, QList<T> tabs, T selected,
                 std::function<QString(const T&)> labelOf, std::function<void(const T&)> onSelected,
                 QWidget* parent = nullptr)
      : TabStripControl(theme, parent),
        labelOf_(std::move(labelOf)),
        onSelected_(std::move(onSelected)) {
    setOnTapped([this](int index) {
      if (onSelected_ && index >= 0 && index < tabs_.size())
        onSelected_(tabs_[index]);
    });
    setTabs(std::move(tabs), std::move(selected));
  }

  void setTabs(QList<T> tabs, T selected) {
    tabs_ = std::move(tabs);
    QStringList labels;
    for (const T& tab : tabs_)
      labels.append(labelOf_(tab));
    setLabels(labels);
    setSelected(std::move(selected));
  }
  void setSelected(T selected) { setSelectedIndex(int(tabs_.indexOf(selected))); }
  void setOnSelected(std::function<void(const T&)> onSelected) {
    onSelected_ = std::move(onSelected);
  }

 private:
  QList<T> tabs_;
  std::function<QString(const T&)> labelOf_;
  std::function<void(const T&)> onSelected_;
};

}  // namespace orvane
