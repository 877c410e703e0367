/*
 * Answers keychain calls from a map in memory. Each call is recorded before its outcome is
 * awaited, and the map is used only afterwards, so a held or failed write is listed but leaves
 * `values` unchanged.
 */
#include "tests/support/fake_secure_store.h"

namespace orvane::test {

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key) {
  reads.append(key);
  if (onRead)
    onRead(key);
  co_await readOutcome.pass();
  if (const auto found = values.constFind(key); found != values.cend())
    co_return std::optional<QString>(*found);  // a copy: see FakeAnswers::next
  co_return std::nullopt;
}

QCoro::Task<void> FakeSecureStore::write(QString key, QString value) {
  writes.append({key, value});
  co_await writeOutcome.pass();
  values.insert(key, value);
}

QCoro::Task<void> FakeSecureStore::remove(QString key) {
  removals.append(key);
  co_await removeOutcome.pass();
  values.remove(key);
}

}  // namespace orvane::test
