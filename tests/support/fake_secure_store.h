#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "core/src/ports/secure_store.h"
#include "tests/support/fake_answers.h"

namespace orvane::test {

// An in-memory keychain. Records every call; `values` is the keychain's content.
class FakeSecureStore final : public SecureStore {
 public:
  QCoro::Task<std::optional<QString>> read(QString key) override;
  QCoro::Task<void> write(QString key, QString value) override;
  QCoro::Task<void> remove(QString key) override;

  QMap<QString, QString> values;

  QStringList reads;
  QList<std::pair<QString, QString>> writes;
  QStringList removals;

  // Called with the key of every read once it is recorded; may throw what a broken keychain
  // adapter would.
  std::function<void(const QString& key)> onRead;

  FakeOutcome readOutcome;
  FakeOutcome writeOutcome;
  FakeOutcome removeOutcome;
};

}  // namespace orvane::test
