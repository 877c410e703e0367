#pragma once

#include "core/src/ports/secure_store.h"
#include "engine/src/binary_messenger.h"
#include "engine/src/method_channel.h"

namespace orvane {

// The secure store over the engine's keychain plug-in (the Secret Service): one service name,
// each port key an item of it. A failure becomes SecureStoreException with a hint and the
// keychain's status; the values never reach a log line. Built by the runtime's composition
// (RuntimePorts::standard()) with the service of resolveSecureStoreService.
class SecureStorageStore final : public SecureStore {
 public:
  SecureStorageStore(engine::BinaryMessenger& messenger, QString service);

  const QString& service() const { return service_; }

  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

 private:
  QCoro::Task<engine::EncodableValue> call(QString operation, QString key,
                                           std::optional<QString> value = std::nullopt);

  engine::MethodChannel channel_;
  QString service_;
};

}  // namespace orvane
