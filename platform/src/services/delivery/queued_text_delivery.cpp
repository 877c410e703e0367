/*
 * Runs clipboard jobs through a single slot, `current_`, fed from a queue. A plain write finishes
 * inside `run`; a delivery holds the slot through its settle delay, the decision in `settle` and
 * the paste, until a clipboard read or a timeout leads to `finishCurrent`, which schedules the
 * next `pump`. Callbacks carry the generation they were made under and a weak pointer to `alive_`,
 * so those arriving after their job or the object is gone do nothing. The state has no lock, so
 * calls and callbacks must not run concurrently.
 */
#include "platform/src/services/delivery/queued_text_delivery.h"

#include "platform/src/services/delivery/text_delivery_policy.h"

namespace orvane::platform {

QueuedTextDelivery::QueuedTextDelivery(DeliveryOperations operations,
                                       std::shared_ptr<Scheduler> scheduler)
    : operations_(std::move(operations)), scheduler_(std::move(scheduler)) {}

QueuedTextDelivery::~QueuedTextDelivery() {
  *alive_ = false;
  if (timer_)
    timer_->cancel();
  std::deque<Job> ending;
  // A delivery awaiting its read has already had its answer, so only one that is still settling is
  // answered here, ahead of the queued jobs.
  if (current_ && !awaitingRead_)
    ending.push_back(std::move(*current_));
  current_.reset();
  ending.insert(ending.end(), std::make_move_iterator(queue_.begin()),
                std::make_move_iterator(queue_.end()));
  queue_.clear();
  for (Job& job : ending) {
    if (job.delivered)
      job.delivered(delivery_answer::detached());
    else if (job.copied)
      job.copied(false);
  }
}

void QueuedTextDelivery::writeClipboard(const QString& text, std::function<void(bool)> done) {
  queue_.push_back(Job{text, std::nullopt, std::move(done), {}});
  pump();
}

void QueuedTextDelivery::deliver(const TextDeliveryRequest& request,
                                 std::function<void(TextDeliveryOutcome)> done) {
  queue_.push_back(Job{request.text, request, {}, std::move(done)});
  pump();
}

bool QueuedTextDelivery::canInjectInput() {
  return operations_.injectionAllowed();
}

void QueuedTextDelivery::pump() {
  // Plain writes leave `current_` empty, so the loop runs through them until a delivery takes the
  // slot. With a write, a delivery and a write queued, the last write waits for the delivery to
  // end.
  while (!current_ && !queue_.empty()) {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    run(std::move(job));
  }
}

void QueuedTextDelivery::run(Job job) {
  const std::uint64_t generation = ++generation_;
  awaitingRead_ = false;
  if (!job.delivery) {
    const bool written = operations_.writeClipboard(job.text, {});
    job.copied(written);
    return;
  }
  const qint64 settleMs = job.delivery->settleDelayMs;
  current_ = std::move(job);
  const std::weak_ptr<bool> alive = alive_;
  // A read reported before the paste has no effect, because `awaitingRead_` is still false then.
  clipboardWritten_ = operations_.writeClipboard(current_->text, [this, alive, generation] {
    if (!alive.expired())
      clipboardRead(generation);
  });
  // Under one millisecond the delivery ends inside the call, as the channel promises.
  if (settleMs < 1) {
    settle(generation);
    return;
  }
  timer_ = scheduler_->after(std::chrono::milliseconds(settleMs), [this, alive, generation] {
    if (!alive.expired())
      settle(generation);
  });
}

void QueuedTextDelivery::settle(std::uint64_t generation) {
  if (generation != generation_ || !current_)
    return;
  timer_.reset();
  DeliveryConditions conditions;
  conditions.clipboardWritten = clipboardWritten_;
  conditions.expectedAppId = current_->delivery->expectedAppId;
  // Read only what the rules get to: no key probe when the clipboard already failed.
  if (clipboardWritten_) {
    // Secure input is probed only when injection is allowed, and the frontmost application only
    // when the request names an expected one.
    conditions.injectionAllowed = operations_.injectionAllowed();
    conditions.secureInputActive = conditions.injectionAllowed && operations_.secureInputActive();
    if (conditions.expectedAppId)
      conditions.frontmostAppId = operations_.frontmostAppId();
  }
  // Taken out first, because `finishCurrent` destroys the job that holds it.
  std::function<void(TextDeliveryOutcome)> done = std::move(current_->delivered);
  if (const std::optional<TextDeliveryOutcome> answer = decideDelivery(conditions)) {
    finishCurrent();
    done(*answer);
    return;
  }
  // Reads from here on are the target's.
  awaitingRead_ = true;
  const std::weak_ptr<bool> alive = alive_;
  const bool posted = operations_.injectPaste(
      current_->text, current_->delivery->releasesHeldModifiers, [this, alive, generation] {
        if (!alive.expired())
          clipboardRead(generation);
      });
  if (!posted) {
    finishCurrent();
    done(delivery_answer::eventCreationFailed());
    return;
  }
  // Fallback for a target that never reads the clipboard: the slot is freed after 500 ms.
  timer_ = scheduler_->after(kReadBound, [this, alive, generation] {
    if (!alive.expired() && generation == generation_)
      finishCurrent();
  });
  // This answers that the paste was posted, not that it was read. The slot is still taken, so a
  // delivery requested from inside `done` queues behind this one.
  done(delivery_answer::delivered());
}

void QueuedTextDelivery::clipboardRead(std::uint64_t generation) {
  if (generation != generation_ || !awaitingRead_)
    return;
  // Let the rest of this read be served before the clipboard may change.
  const std::weak_ptr<bool> alive = alive_;
  // Drops the read bound, or the zero-delay task of an earlier read, so that a burst of reads ends
  // the job after its last one.
  if (timer_)
    timer_->cancel();
  timer_ = scheduler_->after(std::chrono::milliseconds(0), [this, alive, generation] {
    if (!alive.expired() && generation == generation_)
      finishCurrent();
  });
}

void QueuedTextDelivery::finishCurrent() {
  if (timer_) {
    timer_->cancel();
    timer_.reset();
  }
  current_.reset();
  awaitingRead_ = false;
  // Outdates the ended job's callbacks even before another job starts: a delivery run as
  // generation 7 leaves 8 behind, and the next job takes 9.
  ++generation_;
  // The next job starts from the event loop, never inside a clipboard read or a key event.
  const std::weak_ptr<bool> alive = alive_;
  scheduler_->after(std::chrono::milliseconds(0), [this, alive] {
    if (!alive.expired())
      pump();
  });
}

}  // namespace orvane::platform
