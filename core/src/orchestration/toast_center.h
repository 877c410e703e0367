#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <memory>
#include <optional>

#include "core/src/orchestration/toast_item.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// The toasts on screen, oldest first. Each toast is removed after its display time; every
// change of the list is published on `toastsChanged`.
class ToastCenter : public QObject {
  Q_OBJECT

 public:
  static constexpr Millis kDefaultDisplayTime{6000};

  explicit ToastCenter(Scheduler& scheduler, QObject* parent = nullptr);
  ~ToastCenter() override;

  const QList<ToastItem>& toasts() const { return toasts_; }

  // Shows `toast` for `autoDismissAfter` (6 s when absent) and answers it.
  ToastItem present(ToastItem toast, std::optional<Millis> autoDismissAfter = std::nullopt);
  // Removes the toast; publishes only when one was visible.
  void dismiss(const QString& id);
  // Cancels every pending removal and empties the list (publishing only when it held any).
  void clear();
  // clear(), then publishes nothing more.
  void dispose();

 signals:
  void toastsChanged(const QList<orvane::ToastItem>& toasts);

 private:
  void publish();

  Scheduler& scheduler_;
  QList<ToastItem> toasts_;
  QHash<QString, std::shared_ptr<ScheduledTask>> dismissals_;
  bool closed_ = false;
};

}  // namespace orvane
