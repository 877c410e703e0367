/*
 * Tracks the updater's state and sends it requests. Announcements and the first read both end in
 * adopt, which ignores equal states, passes on the beta choice once and emits `changed`. Requests
 * run detached through send, which logs their failures.
 */
#include "ui/kit/state/updater_model.h"

#include "core/src/util/detach.h"
#include "core/src/util/logger.h"

namespace orvane {

namespace {

Logger updaterLog() {
  return Logger(QStringLiteral("orvane.app.updater"));
}

}  // namespace

UpdaterModel::UpdaterModel(UpdaterHost& host, std::function<bool()> betaChoice, QObject* parent)
    : QObject(parent), host_(host), betaChoice_(std::move(betaChoice)) {
  connect(&host_, &UpdaterHost::changed, this, [this](const UpdaterState& state) {
    ++announced_;
    adopt(state);
  });
  connect(&host_, &UpdaterHost::failed, this, [](const QString& error) {
    updaterLog().warning(QStringLiteral("updater state stream failed: ") + error);
  });
  // Started after the connections, so an announcement made during the read is counted.
  detach(readFirst(announced_), updaterLog(), QStringLiteral("updater read failed"));
}

void UpdaterModel::adopt(const UpdaterState& state) {
  if (state == state_)
    return;
  state_ = state;
  // `state_` must be assigned first, because channelDidChange returns early unless it is
  // configured. The flag keeps later states from repeating the message.
  if (state_.isConfigured && betaChoice_ && !choiceTold_) {
    choiceTold_ = true;
    channelDidChange(betaChoice_());
  }
  emit changed(state_);
}

QCoro::Task<void> UpdaterModel::readFirst(quint64 announcedBefore) {
  // The weak pointer lives in the coroutine frame, so it can be tested after the model is
  // destroyed; it must be tested before `announced_` is read. If the read began at count 0 and one
  // announcement came, 1 differs from 0 and the answer is dropped.
  const std::weak_ptr<const bool> alive = alive_;
  try {
    auto reading = host_.read();
    const UpdaterState state = co_await reading;
    // The model may be gone, or a newer state announced meanwhile.
    if (alive.expired() || announced_ != announcedBefore)
      co_return;
    adopt(state);
  } catch (const std::exception& error) {
    updaterLog().warning(QStringLiteral("updaterState failed; the update entry stays disabled: ") +
                         QString::fromUtf8(error.what()));
  }
}

void UpdaterModel::checkNow() {
  if (!state_.isConfigured || !state_.canCheckForUpdates)
    return;
  detach(send(host_.checkNow(true), QStringLiteral("updaterCheckNow failed: ")), updaterLog(),
         QStringLiteral("updater check failed"));
}

void UpdaterModel::channelDidChange(bool betaEnabled) {
  if (!state_.isConfigured)
    return;
  detach(
      send(host_.channelDidChange(betaEnabled), QStringLiteral("updaterChannelDidChange failed: ")),
      updaterLog(), QStringLiteral("updater channel change failed"));
}

// Parameters are taken by value to survive the suspension. No member is used after it, so no
// lifetime check is needed.
QCoro::Task<void> UpdaterModel::send(QCoro::Task<void> request, QString failure) {
  try {
    co_await request;
  } catch (const std::exception& error) {
    updaterLog().warning(failure + QString::fromUtf8(error.what()));
  }
}

}  // namespace orvane
