/*
 * Serves two identifiers from memory, falling back to the settings and then to a newly generated
 * value. Both go through readOrCreate, which differs only in the key and the member it fills.
 */
#include "core/src/auth/client_identity.h"

#include "core/src/api/client_uuid.h"
#include "core/src/ports/settings_store.h"
#include "core/src/settings/settings_key_registry.h"

namespace orvane {

// Calling an empty std::function would throw, so the default generator takes its place.
ClientIdentity::ClientIdentity(SettingsStore& settings, IdSource newId)
    : settings_(settings), newId_(newId ? std::move(newId) : IdSource(&newClientRequestId)) {}

QString ClientIdentity::deviceId() {
  return readOrCreate(settings_registry::clientDeviceId.name, deviceId_);
}

QString ClientIdentity::instanceId() {
  return readOrCreate(settings_registry::clientInstanceId.name, instanceId_);
}

QString ClientIdentity::resetDeviceId() {
  // The remembered copy is replaced too, otherwise deviceId would keep returning the old one.
  deviceId_ = newId_();
  settings_.setString(settings_registry::clientDeviceId.name, *deviceId_);
  return *deviceId_;
}

QString ClientIdentity::readOrCreate(const QString& key, std::optional<QString>& remembered) {
  if (!remembered) {
    const QString stored = settings_.getString(key).value_or(QString()).trimmed();
    if (stored.isEmpty()) {
      remembered = newId_();
      settings_.setString(key, *remembered);
    } else {
      remembered = stored;
    }
  }
  return *remembered;
}

}  // namespace orvane
