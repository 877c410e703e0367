#pragma once

#include "platform/src/services/hotkeys/key_labels.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// Labels without a keyboard layout: every code is unknown and comes back trimmed.
class MemoryKeyLabels final : public KeyLabels, public InMemoryStandIn {
 public:
  QString label(const QString& key) override {
    const QString code = key.trimmed();
    return code.isEmpty() ? QStringLiteral("Key ?") : code;
  }
};

}  // namespace orvane::platform
