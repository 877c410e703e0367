/*
 * Checks on a real Engine how plug-ins are registered and released, and that a registrar's
 * messenger is connected to the application's. Each plug-in is handed over through the registrar
 * for its name and lives until the engine is destroyed.
 */
#include "engine/src/engine.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/event_loop.h"

namespace orvane::engine {
namespace {

// Writes its name to the test's list on destruction, which makes the order of release visible.
class RecordingPlugin : public Plugin {
 public:
  RecordingPlugin(QString name, std::vector<QString>& released)
      : name_(std::move(name)), released_(released) {}
  ~RecordingPlugin() override { released_.push_back(name_); }

 private:
  QString name_;
  std::vector<QString>& released_;
};

TEST(PluginRegistry, RegistersEachNameOnceAndReleasesInReverseOrder) {
  // Declared outside the engine's block, because the plug-ins still write to it while the engine
  // is destroyed.
  std::vector<QString> released;
  {
    Engine engine;
    PluginRegistry& registry = engine.plugins();
    for (const char* name : {"first", "second"}) {
      registry.registrarFor(name).addPlugin(std::make_unique<RecordingPlugin>(name, released));
    }
    EXPECT_EQ(registry.pluginNames(), (QStringList{"first", "second"}));
    EXPECT_TRUE(registry.hasPlugin("second"));
    EXPECT_FALSE(registry.hasPlugin("third"));
    // A name already used throws instead of returning its registrar, so a caller must keep the one
    // it got.
    EXPECT_THROW(registry.registrarFor("first"), std::invalid_argument);
    EXPECT_TRUE(released.empty());
  }
  EXPECT_EQ(released, (std::vector<QString>{"second", "first"}));
}

TEST(PluginRegistry, RegistrarsSpeakOnTheNativeEndOfTheMessenger) {
  Engine engine;
  PluginRegistrar& registrar = engine.plugins().registrarFor("echo");
  EXPECT_EQ(registrar.name(), "echo");
  registrar.messenger().setMessageHandler(
      "echo", [](const QByteArray& message, BinaryReply reply) { reply.send(message); });
  QByteArray reply;
  engine.applicationMessenger().send("echo", "hello", [&](const QByteArray& r) { reply = r; });
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return !reply.isEmpty(); }));
  EXPECT_EQ(reply, "hello");
}

}  // namespace
}  // namespace orvane::engine
