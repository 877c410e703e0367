#pragma once

#include "ui/kit/state/updater_host.h"

namespace orvane {

class OrvanePlatform;

// The native updater behind the update entries: "updaterState", "updaterCheckNow" (always a
// check the user asked for), "updaterChannelDidChange" and the "updaterState" events, through
// the facade's updater adapter.
class PlatformUpdaterHost final : public UpdaterHost {
  Q_OBJECT

 public:
  // `platform` must outlive the host.
  explicit PlatformUpdaterHost(OrvanePlatform& platform, QObject* parent = nullptr);

  QCoro::Task<UpdaterState> read() override;
  QCoro::Task<void> checkNow(bool userInitiated) override;
  QCoro::Task<void> channelDidChange(bool betaEnabled) override;

 private:
  OrvanePlatform& platform_;
};

}  // namespace orvane
