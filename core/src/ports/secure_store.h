#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace orvane {

// Secrets (tokens, device credential, content key) kept in the system keychain, by key.
// Every operation fails with SecureStoreException.
class SecureStore {
 public:
  virtual ~SecureStore() = default;

  // The stored text, or nothing when the key has none.
  virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
  // Replaces an existing value.
  virtual QCoro::Task<void> write(QString key, QString value) = 0;
  // Removes the key; no failure when it is absent.
  virtual QCoro::Task<void> remove(QString key) = 0;
};

}  // namespace orvane
