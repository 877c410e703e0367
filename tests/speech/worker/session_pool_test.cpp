/*
 * Checks a pool that lends out sessions by key and keeps at most one idle session for each. The
 * factory numbers the sessions from 0 and each one records its number when destroyed, so the tests
 * see which were reused and which freed. A second pool has a factory that throws.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "speech/src/worker/session_pool.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

// Refers to the test's own list, which must therefore be declared before the pool and outlive it.
struct Session {
  Session(int id, std::vector<int>& freed) : id(id), freed(freed) {}
  ~Session() { freed.push_back(id); }
  int id;
  std::vector<int>& freed;
};

TEST(SessionPool, KeepsOneIdleSessionPerKey) {
  std::vector<int> freed;
  int next = 0;
  SessionPool<Session> pool(
      [&](const QString&) { return std::make_unique<Session>(next++, freed); });

  auto first = pool.checkout(QStringLiteral("/a"));
  auto second = pool.checkout(QStringLiteral("/a"));
  EXPECT_EQ(pool.created(), 2);
  pool.checkin(QStringLiteral("/a"), std::move(first));
  pool.checkin(QStringLiteral("/a"), std::move(second));  // the key has one already: freed
  EXPECT_EQ(freed, std::vector<int>{1});

  auto again = pool.checkout(QStringLiteral("/a"));
  EXPECT_EQ(again->id, 0);
  EXPECT_EQ(pool.created(), 2);
  pool.checkin(QStringLiteral("/a"), std::move(again));
  pool.checkin(QStringLiteral("/b"), pool.checkout(QStringLiteral("/b")));
  pool.clear();
  // Sorted from the second entry on, because the order in which clear() frees sessions 0 and 2 is
  // not part of the check.
  std::sort(freed.begin() + 1, freed.end());
  EXPECT_EQ(freed, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(pool.idleCount(QStringLiteral("/a")), 0u);
}

TEST(SessionPool, FactoryFailurePropagatesAndCountsTheAttempt) {
  SessionPool<int> pool(
      [](const QString&) -> std::unique_ptr<int> { throw std::runtime_error("no model"); });
  EXPECT_THROW(pool.checkout(QStringLiteral("/a")), std::runtime_error);
  // The attempt is counted although the factory threw and no session exists.
  EXPECT_EQ(pool.created(), 1);
}

}  // namespace
}  // namespace orvane
