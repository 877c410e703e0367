/*
 * Builds toasts with a fresh id each and gives them a short text form.
 */
#include "core/src/orchestration/toast_item.h"

#include <atomic>

#include "core/src/orchestration/message_text.h"

namespace orvane {

namespace {
// Incremented before use, so the first toast is "toast-1". Being atomic, it hands out distinct
// numbers even to toasts built on different threads.
std::atomic<quint64> nextToastNumber{0};
}  // namespace

ToastItem::ToastItem(LocalizedMessage message, LocalizedMessage title,
                     std::optional<LocalizedMessage> actionTitle, std::function<void()> action)
    : id(QStringLiteral("toast-") + QString::number(++nextToastNumber)),
      title(std::move(title)),
      message(std::move(message)),
      actionTitle(std::move(actionTitle)),
      action(std::move(action)) {}

QString ToastItem::toString() const {
  return QStringLiteral("ToastItem(") + id + QStringLiteral(", ") + messageTextForm(title) + u')';
}

}  // namespace orvane
