#pragma once

#include "platform/src/app/transient_native_preferences.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Preferences held in memory, the store of tests: it counts the writes to disk asked for and
// plays edits made outside the process.
class MemoryNativePreferences final : public TransientNativePreferences, public InMemoryStandIn {
  Q_OBJECT

 public:
  using TransientNativePreferences::TransientNativePreferences;

  bool synchronize() override;

  // Replaces a value as an edit from outside the process would, and posts the notice.
  void simulateOutsideEdit(const QString& key, std::optional<engine::EncodableValue> value);
  int synchronizeCount() const { return synchronizeCount_; }

 private:
  int synchronizeCount_ = 0;
};

}  // namespace orvane::platform
