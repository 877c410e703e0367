#pragma once

#include <QCoroTask>

namespace orvane {

// A coordinator operation whose answer the history screens do not need, for detach().
inline QCoro::Task<void> withoutAnswer(QCoro::Task<bool> task) {
  co_await task;
}

}  // namespace orvane
