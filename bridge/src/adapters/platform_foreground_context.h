#pragma once

#include <QMetaObject>

#include "bridge/src/channel/platform_adapter.h"
#include "core/src/ports/foreground_context.h"

namespace orvane {

class OrvanePlatform;

// The foreground application over "foregroundApp", and each "foregroundChanged" event on the
// `changed` signal (an event without an application included), from construction until
// dispose().
class PlatformForegroundContext final : public ForegroundContext, public PlatformAdapter {
  Q_OBJECT

 public:
  static constexpr PlatformAdapterSlot kSlot = PlatformAdapterSlot::foregroundContext;

  explicit PlatformForegroundContext(OrvanePlatform& platform);

  // None when the answer is not a map.
  QCoro::Task<std::optional<ForegroundApp>> current() override;
  // Stops relaying the events.
  QCoro::Task<void> dispose() override;

 private:
  OrvanePlatform& platform_;
  QMetaObject::Connection subscription_;
};

}  // namespace orvane
