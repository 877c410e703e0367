#pragma once

#include <QCoroTask>
#include <cstddef>

namespace orvane {

// The slots of the adapters that the facade creates over itself, one per port.
enum class PlatformAdapterSlot {
  audioTranscoder,
  systemAudioRecorder,
  permissions,
  foregroundContext,
  textDelivery,
  overlay,
  hotkeys,
  nativeShortcutTable,
  updater,
  appShell,
};
inline constexpr std::size_t kPlatformAdapterSlotCount = 10;

// The base of every adapter the facade creates. An adapter names its slot as
// `static constexpr PlatformAdapterSlot kSlot` and is constructed from the facade.
class PlatformAdapter {
 public:
  virtual ~PlatformAdapter() = default;
  // Releases what the adapter holds (its event subscriptions, its native state) before the
  // facade lets go of it.
  virtual QCoro::Task<void> dispose() { co_return; }
};

}  // namespace orvane
