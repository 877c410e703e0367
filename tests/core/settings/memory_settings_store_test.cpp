/*
 * Checks the in-memory settings store: which calls it announces, and that a value can be read only
 * as the type it was set with. Nothing touches the disk.
 */
#include "core/src/settings/memory_settings_store.h"

#include <gtest/gtest.h>

#include "tests/support/run_task.h"

namespace orvane {
namespace {

// Unlike the file-backed store, which stays silent when a value is unchanged, this one emits for
// all four calls. The last call also shows that clearing works through any typed setter: setDouble
// removes a bool.
TEST(MemorySettingsStore, EverySetIsAnnouncedEvenWhenNothingChanges) {
  MemorySettingsStore store;
  QStringList announced;
  QObject::connect(&store, &SettingsStore::changed,
                   [&](const QString& key) { announced.append(key); });
  store.setBool("a", true);
  store.setBool("a", true);
  store.setString("b", std::nullopt);  // absent already
  store.setDouble("a", std::nullopt);
  EXPECT_EQ(announced, (QStringList{"a", "a", "b", "a"}));
  EXPECT_FALSE(store.contains("a"));
  test::runTask(store.flush());
}

TEST(MemorySettingsStore, ReadingAnotherTypeGivesNothing) {
  MemorySettingsStore store;
  store.setBool("flag", true);
  // Text that looks like a number is still text; getDouble does not parse it.
  store.setString("text", QString("1.5"));
  store.setDouble("number", 1.5);

  EXPECT_EQ(store.getBool("flag"), true);
  EXPECT_EQ(store.getString("flag"), std::nullopt);
  EXPECT_EQ(store.getDouble("flag"), std::nullopt);
  EXPECT_EQ(store.getString("text"), QString("1.5"));
  EXPECT_EQ(store.getBool("text"), std::nullopt);
  EXPECT_EQ(store.getDouble("text"), std::nullopt);
  EXPECT_EQ(store.getDouble("number"), 1.5);
  EXPECT_EQ(store.getBool("number"), std::nullopt);
  EXPECT_EQ(store.getString("missing"), std::nullopt);
}

}  // namespace
}  // namespace orvane
