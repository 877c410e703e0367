#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace orvane {

class SettingsStore;

// The two stable identifiers of this installation, kept in the settings: the client device id
// (names the installation in device registrations; replaced by resetDeviceId) and the client
// instance id (sent with sign-in challenges; never replaced). Each is read once per process; a
// missing or blank value is replaced by a new one, written at once.
class ClientIdentity {
 public:
  // Gives a new random UUID in lower case.
  using IdSource = std::function<QString()>;

  explicit ClientIdentity(SettingsStore& settings, IdSource newId = {});

  QString deviceId();
  QString instanceId();
  // A new device id, written to the settings and remembered.
  QString resetDeviceId();

 private:
  QString readOrCreate(const QString& key, std::optional<QString>& remembered);

  SettingsStore& settings_;
  IdSource newId_;
  std::optional<QString> deviceId_;
  std::optional<QString> instanceId_;
};

}  // namespace orvane
