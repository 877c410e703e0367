#pragma once

#include <QMetaObject>
#include <QObject>

#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/channel/platform_adapter.h"
#include "bridge/src/channel/updater_state.h"

namespace orvane {

// The native updater: its state, a check the user asked for and the beta choice. Every state
// the native side announces comes through `changed`.
class PlatformUpdater final : public QObject, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::updater;

  explicit PlatformUpdater(OrvanePlatform& platform);
  ~PlatformUpdater() override;

  static bool isSupportedBy(const PlatformCapabilities& capabilities);

  QCoro::Task<UpdaterState> read();
  // Always a check the user asked for.
  QCoro::Task<void> checkNow();
  QCoro::Task<void> channelDidChange(bool betaEnabled);

  // Stops relaying the state changes.
  QCoro::Task<void> dispose() override;

 signals:
  void changed(const orvane::UpdaterState& state);

 private:
  OrvanePlatform& platform_;
  QMetaObject::Connection subscription_;
};

}  // namespace orvane
