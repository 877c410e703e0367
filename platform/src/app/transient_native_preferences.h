#pragma once

#include <QHash>

#include "platform/src/os/native_preferences.h"

namespace orvane::platform {

// The preferences of a host whose build information names no bundle identifier: the file of
// the preferences is named after the identifier, so without one there is no file, and what is
// stored lasts for this run only.
class TransientNativePreferences : public NativePreferences {
  Q_OBJECT

 public:
  using NativePreferences::NativePreferences;

  std::optional<engine::EncodableValue> value(const QString& key) const override;
  void setValue(const QString& key, const engine::EncodableValue& value) override;
  void remove(const QString& key) override;
  // Nothing to write: succeeds.
  bool synchronize() override;

 protected:
  QHash<QString, engine::EncodableValue> values_;
};

}  // namespace orvane::platform
