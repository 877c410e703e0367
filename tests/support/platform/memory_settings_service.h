#pragma once

#include <vector>

#include "platform/src/services/settings/settings_service.h"
#include "tests/support/platform/in_memory_stand_in.h"

namespace orvane::platform {

// A preferences service that records what it is asked: snapshots answer `values` for the keys
// asked, and every write batch is kept, or refused with `refusal` when one is set.
class MemorySettingsService final : public SettingsService, public InMemoryStandIn {
  Q_OBJECT

 public:
  using SettingsService::SettingsService;

  engine::EncodableMap snapshot(const QStringList& keys) override {
    declared = keys;
    engine::EncodableMap answer;
    for (const QString& key : keys) {
      if (const engine::EncodableValue* value = values.find(key))
        answer.insert(key, *value);
    }
    return answer;
  }
  void write(const std::vector<OrvaneSettingsWrite>& writes) override {
    if (refusal)
      throw OrvaneSettingsError(*refusal);
    batches.push_back(writes);
  }
  bool synchronize() override {
    ++synchronizations;
    return true;
  }

  engine::EncodableMap values;
  std::optional<QString> refusal;
  QStringList declared;
  std::vector<std::vector<OrvaneSettingsWrite>> batches;
  int synchronizations = 0;
};

}  // namespace orvane::platform
