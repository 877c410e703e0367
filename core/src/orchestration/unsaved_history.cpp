/*
 * Tracks the last save error of the history and drives the retries. Each outcome goes through
 * noteSave(), which updates the error, arms or cancels the timer and reports a change; a timer
 * that fires runs retry(), whose outcome enters noteSave() again. The error number is the whole
 * state: 0 means the file is up to date.
 */
#include "core/src/orchestration/unsaved_history.h"

#include <QFileInfo>

#include "core/src/orchestration/failure_wording.h"
#include "core/src/util/detach.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

const Logger kLog(QStringLiteral("orvane.orchestration"));

}  // namespace

UnsavedHistory::UnsavedHistory(QString historyPath, std::function<QCoro::Task<Save>()> save,
                               std::function<void()> changed)
    : historyPath_(std::move(historyPath)), save_(std::move(save)), changed_(std::move(changed)) {}

UnsavedHistory::~UnsavedHistory() {
  retrySlot_.cancel();
}

void UnsavedHistory::retryWith(Scheduler& scheduler) {
  scheduler_ = &scheduler;
}

void UnsavedHistory::stop() {
  retrySlot_.cancel();
  scheduler_ = nullptr;
}

void UnsavedHistory::noteSave(Save outcome) {
  const int before = error_;
  // A write that was held, not failed (a quit under way, a copy aside not yet made), says
  // nothing of the disk: what lags behind stays behind.
  if (outcome.saved)
    error_ = 0;
  else if (outcome.error != 0)
    error_ = outcome.error;
  // While a retry is saving, no timer is armed here; retry() notes the outcome itself once the
  // save has ended.
  if (error_ != 0 && scheduler_ != nullptr && !retrying_) {
    retrySlot_.arm(scheduler_->after(kRetryPeriod, [this] {
      retrySlot_.cancel();
      detach(retry(), kLog, QStringLiteral("history save retry failed"));
    }));
  } else if (error_ == 0) {
    retrySlot_.cancel();
  }
  // Errors running 0, 28, 28, 13, 0 call changed_ three times: the repeated 28 is silent.
  if (error_ != before) {
    if (error_ == 0)
      kLog.info(QStringLiteral("history saved again after a failed save"));
    if (changed_)
      changed_();
  }
}

QCoro::Task<void> UnsavedHistory::retry() {
  // Taken before the wait, because this object may be destroyed while the save is pending; once it
  // has expired, no member may be touched.
  const std::weak_ptr<const bool> alive = alive_;
  if (error_ == 0 || !save_)
    co_return;
  retrying_ = true;
  const Save outcome = co_await save_();
  if (alive.expired())
    co_return;
  // Reset before noteSave(), which would otherwise not arm the next retry.
  retrying_ = false;
  noteSave(outcome);
}

std::optional<LocalizedMessage> UnsavedHistory::trouble() const {
  if (error_ == 0)
    return std::nullopt;
  if (isDiskFull(error_))
    return LocalizedMessage::keyed(QStringLiteral("historyNotSavedDiskFull"));
  return LocalizedMessage::keyed(
      QStringLiteral("historyNotSavedFolder"),
      {{QStringLiteral("folder"), homeRelative(QFileInfo(historyPath_).absolutePath())}});
}

}  // namespace orvane
