#pragma once

#include <QSet>
#include <map>

#include "platform/src/os/native_preferences.h"
#include "platform/src/services/settings/settings_service.h"

namespace orvane::platform {

// The application's side door into the native preferences: the keys declared by the latest
// snapshot are the only ones it may read and write, writes are checked as a whole before any
// is stored, and changes of the declared keys, made here or elsewhere, are reported.
class OrvaneSettingsAdapter final : public SettingsService {
  Q_OBJECT

 public:
  explicit OrvaneSettingsAdapter(NativePreferences& defaults, QObject* parent = nullptr);

  engine::EncodableMap snapshot(const QStringList& keys) override;
  void write(const std::vector<OrvaneSettingsWrite>& writes) override;
  bool synchronize() override;
  QCoro::Task<bool> flush() override;

  // The value stored for `type`, or none when `value` cannot be stored as that type: no text is
  // parsed, and a number JSON cannot hold, or an integer out of range, is refused.
  static std::optional<engine::EncodableValue> coerce(
      OrvaneSettingsValueType type, const std::optional<engine::EncodableValue>& value);

 private:
  void onDefaultsChanged();

  NativePreferences& defaults_;
  QSet<QString> whitelist_;
  std::map<QString, engine::EncodableValue> shadow_;
  bool observing_ = false;
};

}  // namespace orvane::platform
