#pragma once

#include <QHash>

#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

// Preferences held in memory only: the store of tests, and of hosts without a writable folder.
class MemoryNativePreferences final : public NativePreferences {
  Q_OBJECT

 public:
  using NativePreferences::NativePreferences;

  std::optional<engine::EncodableValue> value(const QString& key) const override;
  void setValue(const QString& key, const engine::EncodableValue& value) override;
  void remove(const QString& key) override;
  bool synchronize() override;

  // Replaces a value as an edit from outside the process would, and posts the notice.
  void simulateOutsideEdit(const QString& key, std::optional<engine::EncodableValue> value);
  int synchronizeCount() const { return synchronizeCount_; }

 private:
  QHash<QString, engine::EncodableValue> values_;
  int synchronizeCount_ = 0;
};

}  // namespace orvane::platform
