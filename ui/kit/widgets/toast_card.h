#pragma once

#include <functional>

#include "core/src/orchestration/toast_item.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/animated_value.h"
#include "ui/kit/widgets/hover_pressable.h"

namespace orvane {

class OrvaneGhostButton;
class TextBlockView;

// The close control of a toast: a small circle with a cross.
class ToastCloseButton : public HoverPressable {
  Q_OBJECT

 public:
  static constexpr int kSide = 16;

  ToastCloseButton(const Theme& theme, const QString& label, std::function<void()> onTap,
                   QWidget* parent = nullptr);
  QSize sizeHint() const override { return QSize(kSide, kSide); }

 protected:
  void paintContent(QPainter& painter, State state) override;
};

// One toast on the toast surface: its title and message (at most two lines), an optional
// action and the close control. It enters once, fading in and sliding up; it has no timer of
// its own (the toast centre removes it).
class ToastCard : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxWidth = 460;
  static constexpr int kEntryMs = 200;

  ToastCard(const Theme& theme, ToastItem toast, const AppL10n& l10n,
            std::function<void()> onDismiss, QWidget* parent = nullptr);

  const ToastItem& toast() const { return toast_; }
  void setL10n(const AppL10n& l10n);

  // The text as shown: the title, then " · " and the message unless it is blank.
  QString shownText() const;
  OrvaneGhostButton* actionButton() const { return action_; }
  ToastCloseButton* closeButton() const { return close_; }
  // 0 at the start of the entry, 1 once it has entered.
  qreal entryProgress() const { return entry_->value(); }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 signals:
  void entryProgressChanged();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void applyTexts();
  void applyEntryOpacity(qreal progress);

  ToastItem toast_;
  AppL10n l10n_;
  std::function<void()> onDismiss_;
  TextBlockView* text_;
  OrvaneGhostButton* action_ = nullptr;
  ToastCloseButton* close_;
  AnimatedValue* entry_;
  bool entered_ = false;
};

}  // namespace orvane
