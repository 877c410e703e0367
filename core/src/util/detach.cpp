#include "core/src/util/detach.h"

#include <exception>

#include "core/src/util/cancellation_token.h"

namespace orvane {

namespace {

QCoro::Task<void> awaitAndLog(QCoro::Task<void> task, Logger logger, QString what) {
  try {
    co_await task;
  } catch (const OperationCancelledException& error) {
    logger.fine(what, QString::fromUtf8(error.what()));
  } catch (const std::exception& error) {
    logger.severe(what, QString::fromUtf8(error.what()));
  } catch (...) {
    logger.severe(what, QStringLiteral("unknown error"));
  }
}

}  // namespace

void detach(QCoro::Task<void> task, Logger logger, QString what) {
  // The returned task is dropped at once; its coroutine holds `task` until it finishes.
  awaitAndLog(std::move(task), std::move(logger), std::move(what));
}

}  // namespace orvane
