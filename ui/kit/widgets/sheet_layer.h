#pragma once

#include <QPointer>
#include <functional>

#include "ui/kit/state/main_window_sheets.h"
#include "ui/kit/widgets/themed_widget.h"

class QScrollArea;

namespace orvane {

class AnimatedValue;

// The card of a sheet: the sheet surface with its page clipped to corners of radius 14.
class SheetCard : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr qreal kRadius = 14;

  SheetCard(const Theme& theme, QWidget* page, QWidget* parent = nullptr);
  QWidget* page() const { return page_; }

 signals:
  // The page asked for another size (its content changed while the sheet shows).
  void pageHintChanged();

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // The card keeps every press inside it from reaching the barrier beneath.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QWidget* page_;
};

// One shown sheet over the whole window: a scrim barrier that fades in and closes the sheet
// when tapped, and the card (in a scroll area when it does not fit), entering from 10 pixels
// below while it fades in.
class SheetLayer : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kBarrierFadeMs = 160;
  static constexpr int kCardEntryMs = 200;
  static constexpr int kCardRise = 10;

  SheetLayer(const Theme& theme, SheetKind kind, QWidget* page, std::function<void()> onDismiss,
             int topInset, QWidget* parent = nullptr);

  SheetKind kind() const { return kind_; }
  SheetCard* card() const { return card_; }
  // The scroll area while the card does not fit, else none.
  QScrollArea* scrollArea() const { return scroll_; }
  const SheetPlacement& placement() const { return placement_; }
  // 0 while the card has not entered, 1 once its entry has ended.
  qreal entryProgress() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void arrange();

  SheetKind kind_;
  std::function<void()> onDismiss_;
  int topInset_;
  SheetCard* card_;
  QPointer<QScrollArea> scroll_;
  SheetPlacement placement_;
  AnimatedValue* barrier_;
  AnimatedValue* entry_;
  bool pressedOnBarrier_ = false;
  bool entered_ = false;
};

}  // namespace orvane
