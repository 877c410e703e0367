#pragma once

#include <QList>
#include <functional>
#include <optional>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// One segment of a segmented control: a pill, filled with `ink` when selected.
class SegmentButton : public HoverPressable {
  Q_OBJECT

 public:
  SegmentButton(const Theme& theme, QWidget* parent = nullptr);

  void setLabel(const QString& label);
  void setIcon(const QString& icon);
  void setCompact(bool compact);
  void setSelected(bool selected);

  const QString& label() const { return label_; }
  const QString& icon() const { return icon_; }
  bool isSelected() const { return selected_; }
  QColor labelColor() const;

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
  QString icon_;
  bool compact_ = false;
  bool selected_ = false;
  AnimatedValue* fill_;
};

// The pill segmented control over item indices; OrvaneSegmented gives it values.
class SegmentedControl : public ThemedWidget {
  Q_OBJECT

 public:
  struct Item {
    QString label;
    QString icon;  // none when empty
  };

  static constexpr int kInset = 4;  // 3 of padding inside a 1-pixel border
  static constexpr int kGap = 2;

  explicit SegmentedControl(const Theme& theme, QWidget* parent = nullptr);

  void setItems(const QList<Item>& items);
  void setSelectedIndex(int index);
  void setCompact(bool compact);
  // A width shared equally by the segments, grown as far as the widest label needs so that
  // every label shows whole (in any language and face); none hugs each segment's own label.
  void setFixedControlWidth(std::optional<int> width);
  // Called with the tapped index, also for the selected one.
  void setOnTapped(std::function<void(int)> onTapped);

  int count() const { return int(segments_.size()); }
  SegmentButton* segment(int index) const { return segments_.value(index); }
  int selectedIndex() const { return selected_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  int segmentHeight() const;
  // The width of equal segments that each hold the widest label.
  int equalSharesWidth() const;

  QList<SegmentButton*> segments_;
  int selected_ = -1;
  bool compact_ = false;
  std::optional<int> width_;
  std::function<void(int)> onTapped_;
};

// A segmented control over values of T: the segments in value order, a tap calls `onChanged`
// with the segment's value (also the selected one's).
template <typename T>
class OrvaneSegmented : public SegmentedControl {
 public:
  using LabelOf = std::function<QString(const T&)>;
  using IconOf = std::function<QString(const T&)>;

  OrvaneSegmented(const Theme& theme, QList<T> values, T selected, LabelOf labelOf,
                  std::function<void(const T&)> onChanged, IconOf iconOf = {},
                  QWidget* parent = nullptr)
      : SegmentedControl(theme, parent),
        labelOf_(std::move(labelOf)),
        iconOf_(std::move(iconOf)),
        onChanged_(std::move(onChanged)) {
    setOnTapped([this](int index) {
      if (onChanged_ && index >= 0 && index < values_.size())
        onChanged_(values_[index]);
    });
    setValues(std::move(values), std::move(selected));
  }

  void setValues(QList<T> values, T selected) {
    values_ = std::move(values);
    QList<Item> items;
    for (const T& value : values_)
      items.append(Item{labelOf_(value), iconOf_ ? iconOf_(value) : QString()});
    setItems(items);
    setSelected(std::move(selected));
  }
  void setSelected(T selected) {
    selectedValue_ = std::move(selected);
    setSelectedIndex(int(values_.indexOf(*selectedValue_)));
  }
  void setOnChanged(std::function<void(const T&)> onChanged) { onChanged_ = std::move(onChanged); }

  const QList<T>& values() const { return values_; }

 private:
  QList<T> values_;
  std::optional<T> selectedValue_;
  LabelOf labelOf_;
  IconOf iconOf_;
  std::function<void(const T&)> onChanged_;
};

}  // namespace orvane
