#pragma once

#include <QPointer>
#include <functional>

#include "core/src/orchestration/toast_item.h"
#include "ui/kit/l10n/app_l10n.h"
#include "ui/kit/widgets/themed_widget.h"

namespace orvane {

class ToastCard;
class ToastShadowLayer;

// The stack of the application's toasts, a child widget placed over the page. Cards stand in
// list order, 8 pixels apart, each keyed by its toast's id, so a card keeps its entry while
// others come and go. Only the cards take the pointer: while empty the whole host lets clicks
// through to the page, and between and beside cards it does too. Close and action call
// `onDismiss` with the card's toast id.
class ToastHost : public ThemedWidget {
  Q_OBJECT

 public:
  static constexpr int kGap = 8;

  ToastHost(const Theme& theme, const AppL10n& l10n,
            std::function<void(const QString& toastId)> onDismiss, QWidget* parent = nullptr);
  ~ToastHost() override;

  void setToasts(const QList<ToastItem>& toasts);
  void setL10n(const AppL10n& l10n);

  const QList<ToastCard*>& cards() const { return cards_; }
  ToastCard* card(const QString& toastId) const;

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void arrange();
  void updateShadowLayer();

  AppL10n l10n_;
  std::function<void(const QString&)> onDismiss_;
  QList<ToastCard*> cards_;
  QPointer<ToastShadowLayer> shadows_;
};

}  // namespace orvane
