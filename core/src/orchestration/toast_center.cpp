/*
 * Keeps the list of toasts together with one pending removal per id. Showing a toast schedules its
 * removal, and a timeout takes the same path as a dismissal by hand.
 */
#include "core/src/orchestration/toast_center.h"

namespace orvane {

ToastCenter::ToastCenter(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

ToastCenter::~ToastCenter() {
  // The removal callbacks point at this center.
  for (const auto& task : std::as_const(dismissals_))
    task->cancel();
}

ToastItem ToastCenter::present(ToastItem toast, std::optional<Millis> autoDismissAfter) {
  toasts_.append(toast);
  const QString id = toast.id;
  // Presenting an id again restarts its display time: without the cancel, the earlier timer would
  // remove the toast too soon.
  if (auto previous = dismissals_.take(id))
    previous->cancel();
  dismissals_.insert(id, scheduler_.after(autoDismissAfter.value_or(kDefaultDisplayTime),
                                          [this, id] { dismiss(id); }));
  publish();
  return toast;
}

void ToastCenter::dismiss(const QString& id) {
  if (auto task = dismissals_.take(id))
    task->cancel();
  const qsizetype removed =
      toasts_.removeIf([&id](const ToastItem& toast) { return toast.id == id; });
  if (removed > 0)
    publish();
}

void ToastCenter::clear() {
  for (const auto& task : std::as_const(dismissals_))
    task->cancel();
  dismissals_.clear();
  if (toasts_.isEmpty())
    return;
  toasts_.clear();
  publish();
}

void ToastCenter::dispose() {
  // Clears before closing, so that the emptied list is still published; the other order would
  // leave listeners with the last toasts.
  clear();
  closed_ = true;
}

void ToastCenter::publish() {
  if (!closed_)
    emit toastsChanged(toasts_);
}

}  // namespace orvane
