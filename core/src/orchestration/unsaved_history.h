#pragma once

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "core/src/util/localized_message.h"
#include "core/src/util/scheduler.h"

namespace orvane {

// Whether the history file lags behind the list the person sees, and why (a full disk, a
// folder Orvane may not write to). While it lags, the whole list is saved again every
// kRetryPeriod, so that what is pending is written once writing works again.
class UnsavedHistory {
 public:
  static constexpr Millis kRetryPeriod{15'000};

  // `save` writes the whole list and answers whether it did and, if not, the system's error
  // number (0: the write was held, which is no failure); `changed` is called whenever the
  // trouble starts, changes or ends.
  struct Save {
    bool saved = false;
    int error = 0;
  };
  UnsavedHistory(QString historyPath, std::function<QCoro::Task<Save>()> save,
                 std::function<void()> changed);
  ~UnsavedHistory();
  UnsavedHistory(const UnsavedHistory&) = delete;
  UnsavedHistory& operator=(const UnsavedHistory&) = delete;

  // Without a scheduler nothing is retried: the next change saves the list.
  void retryWith(Scheduler& scheduler);
  // After every save of the list or of a change.
  void noteSave(Save outcome);
  // What the person is told while the file lags behind; none while it does not.
  std::optional<LocalizedMessage> trouble() const;
  bool isBehind() const { return error_ != 0; }
  // A save of the list is due.
  bool retryPending() const { return retrySlot_.isArmed(); }
  void stop();

 private:
  QCoro::Task<void> retry();

  QString historyPath_;
  std::function<QCoro::Task<Save>()> save_;
  std::function<void()> changed_;
  Scheduler* scheduler_ = nullptr;
  TaskSlot retrySlot_;
  int error_ = 0;
  bool retrying_ = false;
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace orvane
