#pragma once

#include <QList>
#include <functional>

#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

// One segment of MemoSegments: symbol and label, inverted while selected.
class MemoSegmentButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kMinHeight = 28;

  MemoSegmentButton(const Theme& theme, QWidget* parent = nullptr);

  void setContent(const QString& label, const QString& symbol);
  void setSelected(bool selected);
  const QString& label() const { return label_; }
  bool isSelected() const { return selected_; }

  QSize sizeHint() const override;

 protected:
  void paintContent(QPainter& painter, State state) override;

 private:
  QString label_;
  QString symbol_;
  bool selected_ = false;
};

// The segmented control of the tasks screens over item indices: a rounded `sunken` track with
// equal-width segments; MemoSegments gives it values.
class MemoSegmentsControl : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kInset = 3;
  static constexpr int kGap = 2;
  static constexpr qreal kRadius = 10;

  struct Item {
    QString label;
    QString symbol;
  };

  explicit MemoSegmentsControl(const Theme& theme, QWidget* parent = nullptr);

  void setItems(const QList<Item>& items, int selected);
  // Called with the pressed index, also the selected one's; none makes the segments inert.
  void setOnPressed(std::function<void(int)> onPressed);
  int count() const { return int(segments_.size()); }
  MemoSegmentButton* segment(int index) const { return segments_.value(index); }
  int selectedIndex() const { return selected_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  void applyHandlers();

  QList<MemoSegmentButton*> segments_;
  int selected_ = -1;
  std::function<void(int)> onPressed_;
};

// MemoSegments over values of T, in the order given.
template <typename T>
class MemoSegments : public MemoSegmentsControl {
 public:
  using LabelOf = std::function<QString(const T&)>;
  using SymbolOf = std::function<QString(const T&)>;

  MemoSegments(const Theme& theme, QList<T> values, T selected, LabelOf labelOf, SymbolOf symbolOf,
               std::function<void(const T&)> onChanged, QWidget* parent = nullptr)
      : MemoSegmentsControl(theme, parent),
        values_(std::move(values)),
        labelOf_(std::move(labelOf)),
        symbolOf_(std::move(symbolOf)) {
    setOnChanged(std::move(onChanged));
    setSelected(selected);
  }

  // Rebuilds the labels (after a language change) and marks `selected`.
  void setSelected(const T& selected) {
    QList<Item> items;
    for (const T& value : values_)
      items.append(Item{labelOf_(value), symbolOf_(value)});
    setItems(items, int(values_.indexOf(selected)));
  }
  void setOnChanged(std::function<void(const T&)> onChanged) {
    if (!onChanged) {
      setOnPressed({});
      return;
    }
    setOnPressed([this, onChanged = std::move(onChanged)](int index) {
      if (index >= 0 && index < values_.size())
        onChanged(values_[index]);
    });
  }
  const QList<T>& values() const { return values_; }

 private:
  QList<T> values_;
  LabelOf labelOf_;
  SymbolOf symbolOf_;
};

}  // namespace orvane
