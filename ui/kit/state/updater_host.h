#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>

#include "bridge/src/channel/updater_state.h"

namespace orvane {

// The updater behind the update entries: the native one when the host has it, else none.
// `changed` carries every state the updater announces; `failed` an error of that stream.
class UpdaterHost : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  ~UpdaterHost() override = default;

  virtual QCoro::Task<UpdaterState> read() = 0;
  virtual QCoro::Task<void> checkNow(bool userInitiated) = 0;
  virtual QCoro::Task<void> channelDidChange(bool betaEnabled) = 0;

 signals:
  void changed(const orvane::UpdaterState& state);
  void failed(const QString& error);
};

// The host without an updater: never configured, never announces anything; the requests it
// gets are only recorded.
class NoUpdaterHost final : public UpdaterHost {
  Q_OBJECT

 public:
  using UpdaterHost::UpdaterHost;

  QCoro::Task<UpdaterState> read() override { co_return UpdaterState{}; }
  QCoro::Task<void> checkNow(bool userInitiated) override {
    checks << userInitiated;
    co_return;
  }
  QCoro::Task<void> channelDidChange(bool betaEnabled) override {
    channelChanges << betaEnabled;
    co_return;
  }

  QList<bool> checks;
  QList<bool> channelChanges;
};

}  // namespace orvane
