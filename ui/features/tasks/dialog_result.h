#pragma once

#include <QCoroTask>
#include <QDialog>
#include <QPointer>
#include <optional>

#include "core/src/util/async_latch.h"

namespace orvane {

// Opens `dialog` (window-modal, without a nested event loop) and waits until it finishes:
// answers its result code, or none when the dialog went away first.
inline QCoro::Task<std::optional<int>> awaitDialog(QDialog* dialog) {
  const AsyncLatch done;
  auto result = std::make_shared<std::optional<int>>();
  QObject::connect(dialog, &QDialog::finished, dialog, [done, result](int code) {
    *result = code;
    done.set();
  });
  QObject::connect(dialog, &QObject::destroyed, [done] { done.set(); });
  dialog->open();
  co_await done.wait();
  co_return *result;
}

}  // namespace orvane
