#pragma once

#include <QCoroTask>
#include <utility>

namespace orvane {

// An operation whose answer the caller does not need (the state it publishes shows the
// outcome), as the Task<void> that detach() takes.
template <typename T>
QCoro::Task<void> withoutAnswer(QCoro::Task<T> task) {
  co_await std::move(task);
}

}  // namespace orvane
