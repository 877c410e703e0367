/*
 * Exercises a settings store that keeps its values in memory and passes writes on to a native
 * side, which is played here by a fake. A setter changes the cache and signals at once, while the
 * native call goes out later from the event loop, so the tests let the loop settle before they
 * look at the recorded calls. Changes announced by the native side go the other way: the store
 * reads a new snapshot and takes over the differences, but not for a key whose own write is still
 * unanswered. Events can be sent only once the platform listens, which the fixture's open()
 * arranges.
 */
#include <gtest/gtest.h>

#include <vector>

#include "bridge/src/adapters/platform_settings_store.h"
#include "core/src/settings/settings_key_registry.h"
#include "engine/src/engine.h"
#include "engine/src/event_channel.h"
#include "engine/src/method_channel.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"
#include "tests/support/qt_printers.h"

namespace orvane {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

struct Call {
  QString method;
  EncodableValue arguments;
};

// The native end of the channel played by the test: it records every call, answers snapshots
// from `stored`, and holds the answers of writes while `holdWrites` is set.
class FakeNativeSide {
 public:
  explicit FakeNativeSide(engine::Engine& engine)
      : methods_(engine.nativeMessenger(), QString::fromLatin1(OrvanePlatform::kMethodChannelName)),
        events_(engine.nativeMessenger(), QString::fromLatin1(OrvanePlatform::kEventChannelName)) {
    methods_.setMethodCallHandler(
        [this](const engine::MethodCall& call, engine::MethodResult result) {
          calls.push_back({call.method, call.arguments});
          // The order of the branches matters: a snapshot is answered even while writes fail or
          // are held, and synchronizing is exempt from both switches. Failing comes before holding
          // when both are set.
          if (call.method == u"settingsSnapshot") {
            result.success(EncodableMap{{"values", stored}});
          } else if (failWrites && call.method != u"settingsSynchronize") {
            result.error("settings_failed", "refused");
          } else if (holdWrites && call.method != u"settingsSynchronize") {
            // Keeping the result without answering it leaves the write in flight from the store's
            // point of view.
            held.push_back(result);
          } else {
            result.success(EncodableMap{});
          }
        });
    events_.setStreamHandler({[this](const EncodableValue&, engine::EventSink sink) {
                                sink_ = std::make_unique<engine::EventSink>(sink);
                              },
                              {}});
  }

  // Needs the sink, so the platform must be listening already. The loop is not run here; the
  // caller has to do so before the change is seen.
  void sendSettingsChanged(const QStringList& keys) {
    EncodableList list;
    for (const QString& key : keys)
      list.emplace_back(key);
    sink_->success(EncodableMap{{"type", "settingsChanged"}, {"keys", list}});
  }
  QStringList methods() const {
    QStringList names;
    for (const Call& call : calls)
      names << call.method;
    return names;
  }

  // Read at the time of each snapshot, so a test can change it between two of them. Recorded
  // writes do not alter it.
  EncodableMap stored;
  bool holdWrites = false;
  bool failWrites = false;
  std::vector<engine::MethodResult> held;
  std::vector<Call> calls;

 private:
  engine::MethodChannel methods_;
  engine::EventChannel events_;
  std::unique_ptr<engine::EventSink> sink_;
};

class PlatformSettingsStoreTest : public ::testing::Test {
 protected:
  // Opening reads a snapshot from the native side. That call is cleared from the record so that
  // the tests see only what they cause themselves.
  std::unique_ptr<PlatformSettingsStore> open() {
    platform.events();  // listen before anything is sent
    testing::drainEvents();
    auto store = testing::awaitTask(PlatformSettingsStore::open(platform));
    native.calls.clear();
    return store;
  }
  // Setters queue their writes, so the native calls, and a synchronize that follows them, show up
  // only after the loop has run.
  void settle() { testing::drainEvents(50); }

  // The fake and the platform are built on the engine, so it has to be declared first and
  // destroyed last.
  engine::Engine engine;
  FakeNativeSide native{engine};
  OrvanePlatform platform{engine.applicationMessenger()};
};

TEST_F(PlatformSettingsStoreTest, WhitelistHoldsEveryNativeRegistryKeyAndTheTwoNativeOnes) {
  const QStringList whitelist = PlatformSettingsStore::whitelist();
  // Counts the native registry keys together with the two named below. A new native key in the
  // registry has to raise this number as well.
  EXPECT_EQ(whitelist.size(), 26);
  // Checked in both directions, so a key that is not native must not slip into the list either.
  for (const SettingsKeyInfo& key : settings_registry::all) {
    if (key.native)
      EXPECT_TRUE(whitelist.contains(QString(key.name))) << key.name.data();
    else
      EXPECT_FALSE(whitelist.contains(QString(key.name))) << key.name.data();
  }
  EXPECT_TRUE(whitelist.contains("lumeth.shortcuts.bindings.backup.v1"));
  EXPECT_TRUE(whitelist.contains("lumeth.delivery.legacy-paste"));
}

TEST_F(PlatformSettingsStoreTest, OpensWithTheValuesOfTheSnapshotThatFitTheCache) {
  // An integer fits a key that is read as a double, so 5 comes back as 5.0. A list fits no cached
  // type, and its key is left out as if it had never been stored.
  native.stored = {{"lumeth.appearance", "light"},
                   {"lumeth.meeting.streaming-unsupported-at.v1", 5},
                   {"lumeth.scene.active.v1", EncodableList{"x"}}};
  auto store = open();
  EXPECT_EQ(store->getString("lumeth.appearance"), QString("light"));
  EXPECT_EQ(store->getDouble("lumeth.meeting.streaming-unsupported-at.v1"), 5.0);
  EXPECT_FALSE(store->contains("lumeth.scene.active.v1"));
}

TEST_F(PlatformSettingsStoreTest, WritesBeforeADrainTravelInOneCallInFirstWriteOrder) {
  auto store = open();
  QStringList changes;
  QObject::connect(store.get(), &SettingsStore::changed,
                   [&changes](const QString& key) { changes << key; });
  // Three writes give three signals but two entries in one call. The second write of the
  // appearance replaces the value in place, so its key stays first with "dark" as its value.
  store->setString("lumeth.appearance", "light");
  store->setBool("lumeth.onboarding.completed.v1", true);
  store->setString("lumeth.appearance", "dark");
  EXPECT_EQ(store->getString("lumeth.appearance"), QString("dark"));  // at once
  EXPECT_EQ(changes.count(), 3);
  settle();

  ASSERT_EQ(native.methods(), QStringList({"settingsWrite"}));
  const EncodableList expected{
      EncodableMap{{"key", "lumeth.appearance"}, {"type", "string"}, {"value", "dark"}},
      EncodableMap{{"key", "lumeth.onboarding.completed.v1"}, {"type", "bool"}, {"value", true}}};
  EXPECT_EQ(native.calls[0].arguments, EncodableValue(EncodableMap{{"writes", expected}}));
}

TEST_F(PlatformSettingsStoreTest, UnchangedValuesAndUndeclaredKeysSendNothing) {
  native.stored = {{"lumeth.appearance", "dark"}};
  auto store = open();
  QStringList changes;
  QObject::connect(store.get(), &SettingsStore::changed,
                   [&changes](const QString& key) { changes << key; });
  // Five writes that have to stop before the queue, each for its own reason. This one equals the
  // cached value.
  store->setString("lumeth.appearance", "dark");
  // This key and the next are not on the whitelist, so their values are not even cached.
  store->setString("lumeth.overlay.origin.v1", "1,2");
  store->setBool("lumeth.not.registered", true);
  store->setBool("lumeth.onboarding.completed.v1", std::nullopt);  // never cached
  // NaN is unequal to itself, so a comparison with the cached value would not hold it back; it has
  // to be turned away as a value.
  store->setDouble("lumeth.meeting.streaming-unsupported-at.v1",
                   std::numeric_limits<double>::quiet_NaN());
  settle();
  EXPECT_TRUE(native.calls.empty());
  EXPECT_EQ(changes.count(), 0);
  EXPECT_FALSE(store->contains("lumeth.overlay.origin.v1"));
}

TEST_F(PlatformSettingsStoreTest, ASetThenRemoveBeforeTheDrainIsOneRemoval) {
  // The later write replaces the queued one for the same key. The two do not cancel out: one
  // removal is sent although the native side never saw the value.
  auto store = open();
  store->setString("lumeth.scene.active.v1", "work");
  store->setString("lumeth.scene.active.v1", std::nullopt);
  settle();
  ASSERT_EQ(native.methods(), QStringList({"settingsRemove"}));
  EXPECT_EQ(native.calls[0].arguments,
            EncodableValue(EncodableMap{{"key", "lumeth.scene.active.v1"}}));
}

struct SynchronizeRow {
  const char* name;
  // The key that is written once, followed by the native calls expected for it, in order.
  QString key;
  QStringList methods;
};

void PrintTo(const SynchronizeRow& row, std::ostream* out) {
  *out << row.name;
}

// The base fixture already derives from the GoogleTest class, so just the parameter interface is
// added. TestWithParam would bring in that class a second time.
class SynchronizeAfter : public PlatformSettingsStoreTest,
                         public ::testing::WithParamInterface<SynchronizeRow> {};

TEST_P(SynchronizeAfter, TheKeysThatMustReachTheDiskAtOnce) {
  auto store = open();
  store->setString(GetParam().key, "v");
  settle();
  EXPECT_EQ(native.methods(), GetParam().methods);
}

// A single pending write travels as settingsSet and not as the batch call. For three of these keys
// a synchronize has to follow it without anybody asking for a flush.
INSTANTIATE_TEST_SUITE_P(Rows, SynchronizeAfter,
                         ::testing::Values(SynchronizeRow{"polish_level",
                                                          "lumeth.voice-input.polish-level.v1",
                                                          {"settingsSet", "settingsSynchronize"}},
                                           SynchronizeRow{"instance_id",
                                                          "lumeth.client.instance-id.v1",
                                                          {"settingsSet", "settingsSynchronize"}},
                                           SynchronizeRow{"device_id",
                                                          "lumeth.client.client-device-id.v1",
                                                          {"settingsSet", "settingsSynchronize"}},
                                           SynchronizeRow{
                                               "other_key", "lumeth.appearance", {"settingsSet"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// A refusal neither rolls the cache back nor stops the sequence: the value stays readable, and the
// synchronize that this key calls for is still sent.
TEST_F(PlatformSettingsStoreTest, AFailedWriteKeepsTheValueAndStillSynchronizes) {
  auto store = open();
  native.failWrites = true;
  store->setString("lumeth.client.instance-id.v1", "id");
  settle();
  EXPECT_EQ(native.methods(), QStringList({"settingsSet", "settingsSynchronize"}));
  EXPECT_EQ(store->getString("lumeth.client.instance-id.v1"), QString("id"));
}

TEST_F(PlatformSettingsStoreTest, FlushDrainsThenSynchronizesEvenWithNothingPending) {
  auto store = open();
  // With an empty queue the flush has nothing to write but still synchronizes, so earlier writes
  // are covered as well.
  testing::awaitTask(store->flush());
  EXPECT_EQ(native.methods(), QStringList({"settingsSynchronize"}));
  native.calls.clear();
  store->setBool("lumeth.shortcuts.disable-tap", true);
  // The pending write has to go out before the synchronize, or the value would not be part of it.
  testing::awaitTask(store->flush());
  EXPECT_EQ(native.methods(), QStringList({"settingsSet", "settingsSynchronize"}));
}

TEST_F(PlatformSettingsStoreTest, NativeChangesAreReadBackExceptKeysWithAWriteOnItsWay) {
  native.stored = {{"lumeth.appearance", "dark"}, {"lumeth.ui.language", "en"}};
  auto store = open();
  // Set after opening, so that the next write stays unanswered for the rest of the test.
  native.holdWrites = true;
  store->setString("lumeth.appearance", "light");  // in flight, unanswered
  settle();
  // Connected after the store's own write, so the signal of that write is not counted below.
  QStringList changes;
  QObject::connect(store.get(), &SettingsStore::changed,
                   [&changes](const QString& key) { changes << key; });

  // Of the four announced keys two lead to a signal. The language is gone from the snapshot and is
  // removed, and the scene is new and is taken over. The appearance keeps "light" because its
  // write is unanswered, and the overlay origin is not on the whitelist.
  native.stored = {{"lumeth.appearance", "system"}, {"lumeth.scene.active.v1", "work"}};
  native.sendSettingsChanged({"lumeth.ui.language", "lumeth.appearance", "lumeth.scene.active.v1",
                              "lumeth.overlay.origin.v1"});
  ASSERT_TRUE(testing::runEventsUntil([&] { return changes.count() == 2; }));

  EXPECT_EQ(store->getString("lumeth.appearance"), QString("light"));
  EXPECT_FALSE(store->contains("lumeth.ui.language"));
  EXPECT_EQ(store->getString("lumeth.scene.active.v1"), QString("work"));
  // The signals do not follow the order of the announcement, which named the language before the
  // scene.
  EXPECT_EQ(changes.at(0), QString("lumeth.scene.active.v1"));
  EXPECT_EQ(changes.at(1), QString("lumeth.ui.language"));
}

TEST_F(PlatformSettingsStoreTest, AfterDisposalWritesStayInMemory) {
  auto store = open();
  testing::awaitTask(store->dispose());
  // Anything sent by the disposal itself is dropped from the record, so that the check below
  // covers only the write that follows.
  native.calls.clear();
  QStringList changes;
  QObject::connect(store.get(), &SettingsStore::changed,
                   [&changes](const QString& key) { changes << key; });
  // After disposal a setter still updates the cache, but it neither signals nor queues a native
  // call.
  store->setString("lumeth.appearance", "light");
  settle();
  EXPECT_EQ(store->getString("lumeth.appearance"), QString("light"));
  EXPECT_TRUE(native.calls.empty());
  EXPECT_EQ(changes.count(), 0);
}

}  // namespace
}  // namespace orvane
