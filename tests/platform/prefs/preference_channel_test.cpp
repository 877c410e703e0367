/*
 * Runs the settings plug-in end to end over a JSON file on disk: requests enter through the method
 * channel, pass the settings adapter and end in the file, while edits of the file come back as
 * events. One test builds a second plug-in on the same path to show that values keep their kinds.
 * The other edits the file from outside, follows the change to the client's store, and then sends
 * a client write the opposite way.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "bridge/src/adapters/platform_settings_store.h"
#include "core/src/util/atomic_file.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/plugin/platform_registration.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// The registered plug-in with the preferences in a real file and the real preferences service,
// the application's facade on the other end.
class PluginOverFile {
 public:
  // The remaining backends stay in memory. Both replacements have to be in place before the set is
  // moved into the registration.
  explicit PluginOverFile(const QString& path) {
    PlatformBackends backends = memoryPlatformBackends();
    backends.preferences = [path]() -> std::unique_ptr<NativePreferences> {
      return std::make_unique<JsonFileNativePreferences>(path, std::make_shared<SystemScheduler>());
    };
    backends.settings = [](NativePreferences& preferences) {
      return std::make_unique<OrvaneSettingsAdapter>(preferences);
    };
    registerOrvanePlatform(engine_, std::move(backends));
    platform.events();
  }

  EncodableValue ask(const QString& method, const EncodableMap& arguments) {
    return testing::awaitTask(raw_.invokeMethod(method, arguments));
  }
  EncodableMap snapshot(const QStringList& keys) {
    EncodableList list;
    for (const QString& key : keys)
      list.emplace_back(key);
    return ask("settingsSnapshot", {{"keys", list}}).toMap().value("values").toMap();
  }

 private:
  // Declared first because platform and raw_ are built from its messenger; members are destroyed
  // in reverse, so it also outlives them.
  engine::Engine engine_;

 public:
  OrvanePlatform platform{engine_.applicationMessenger()};

 private:
  engine::MethodChannel raw_{engine_.applicationMessenger(),
                             QString::fromLatin1(OrvanePlatform::kMethodChannelName)};
};

class PreferenceChannel : public ::testing::Test {
 protected:
  QString path() const { return folder.filePath("com.dravik.kolvar.json"); }
  QTemporaryDir folder;
};

TEST_F(PreferenceChannel, TypedValuesSurviveARestartOfThePlugIn) {
  const QStringList keys{"b", "s", "i", "d"};
  {
    PluginOverFile plugin(path());
    // The snapshot declares the four keys; the adapter refuses writes to keys that no snapshot has
    // named.
    plugin.snapshot(keys);
    // The declared type decides what is kept: 1 as bool becomes true, 7.9 as int becomes 7, and 2
    // as double becomes 2.0.
    plugin.ask(
        "settingsWrite",
        {{"writes", EncodableList{EncodableMap{{"key", "b"}, {"type", "bool"}, {"value", 1}},
                                  EncodableMap{{"key", "s"}, {"type", "string"}, {"value", "x"}},
                                  EncodableMap{{"key", "i"}, {"type", "int"}, {"value", 7.9}},
                                  EncodableMap{{"key", "d"}, {"type", "double"}, {"value", 2}}}}});
    // Waits until the values are in the file, since the next plug-in knows nothing but what it
    // reads there.
    plugin.ask("settingsSynchronize", {});
  }
  PluginOverFile restarted(path());
  const EncodableMap values = restarted.snapshot(keys);
  EXPECT_EQ(values, (EncodableMap{{"b", true}, {"s", "x"}, {"i", 7}, {"d", 2.0}}));
  // JSON does not tell 2 from 2.0, so the kind is checked apart from the value.
  EXPECT_TRUE(values.value("d").isDouble());
}

TEST_F(PreferenceChannel, AnOutsideEditIsOneEventThatTheClientStoreFollows) {
  PluginOverFile plugin(path());
  auto store = testing::awaitTask(PlatformSettingsStore::open(plugin.platform));
  std::vector<QStringList> events;
  plugin.platform.onEvent<SettingsChangedEvent>(
      &plugin.platform, [&events](const SettingsChangedEvent& event) {
        QStringList keys(event.keys.begin(), event.keys.end());
        // Sorted so that the comparison does not depend on the order in which the event lists its
        // keys.
        keys.sort();
        events.push_back(keys);
      });
  QStringList changes;
  QObject::connect(store.get(), &SettingsStore::changed,
                   [&changes](const QString& key) { changes << key; });

  // Three keys change in one write, but only two may be reported: the overlay origin must reach
  // neither the event nor the client's store.
  atomicWriteBytesNow(path(), R"({"lumeth.ui.language": "en", "lumeth.appearance": "light",
                                 "lumeth.overlay.origin.v1": "1,2"})");
  ASSERT_TRUE(testing::runEventsUntil([&] { return changes.count() == 2; }));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events.front(), QStringList({"lumeth.appearance", "lumeth.ui.language"}));
  EXPECT_EQ(store->getString("lumeth.appearance"), QString("light"));
  EXPECT_EQ(store->getString("lumeth.ui.language"), QString("en"));
  EXPECT_FALSE(store->contains("lumeth.overlay.origin.v1"));

  // And a write of the client reaches the file.
  store->setBool("lumeth.onboarding.completed.v1", true);
  testing::awaitTask(store->flush());
  // A fresh instance on the same path sees the file's content, not the plug-in's memory.
  auto reread = JsonFileNativePreferences(path(), std::make_shared<SystemScheduler>());
  EXPECT_EQ(reread.value("lumeth.onboarding.completed.v1"), EncodableValue(true));
}

}  // namespace
}  // namespace orvane::platform
