/*
 * Exercises the registered plug-in end to end within one process. The fixture registers it on an
 * engine, and the tests send calls through the application's messenger, either on a bare method
 * channel or through the OrvanePlatform facade. awaitTask turns each asynchronous answer into a
 * value or a thrown exception.
 */
#include <gtest/gtest.h>

#include "bridge/src/channel/orvane_platform.h"
#include "engine/src/engine.h"
#include "engine/src/method_channel.h"
#include "engine/src/missing_implementation_exception.h"
#include "platform/src/plugin/platform_entry.h"
#include "tests/support/await_task.h"
#include "tests/support/private_runtime_folder.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;

// The plug-in as the host registers it, reached from the application's end of the messenger.
class PlatformPluginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips registration and the test body, so nothing runs without a valid
    // runtime folder.
    ASSERT_TRUE(runtime_.valid());
    orvanePlatformRegister(&engine_);
  }

  // Declaration order matters: the folder is built first and destroyed last, so it outlives the
  // engine, and methods_ needs engine_ to exist when it asks for the messenger.
  orvane::testing::PrivateRuntimeFolder runtime_;
  engine::Engine engine_;
  engine::MethodChannel methods_{engine_.applicationMessenger(), "com.dravik.orvane/platform"};
};

TEST_F(PlatformPluginTest, RegistersUnderItsName) {
  EXPECT_EQ(engine_.plugins().pluginNames(), QStringList{"OrvanePlatformPlugin"});
}

TEST_F(PlatformPluginTest, AnswersTheContractVersionWhateverTheArguments) {
  const EncodableValue expected = EncodableMap{{"version", 2}};
  EXPECT_EQ(awaitTask(methods_.invokeMethod("contractVersion")), expected);
  EXPECT_EQ(awaitTask(methods_.invokeMethod("contractVersion", EncodableList{1, 2})), expected);
}

TEST_F(PlatformPluginTest, OtherMethodNamesAreNotImplemented) {
  // Differs from the real name only in its first letter, so method names must match by case.
  EXPECT_THROW(awaitTask(methods_.invokeMethod("ContractVersion")),
               engine::MissingImplementationException);
  EXPECT_THROW(awaitTask(methods_.invokeMethod("noSuchMethod")),
               engine::MissingImplementationException);
}

// The facade of the application over the plug-in as the host registers it.
TEST_F(PlatformPluginTest, TheFacadeAcceptsTheContractAndLoadsEveryMethod) {
  OrvanePlatform platform(engine_.applicationMessenger());
  EXPECT_EQ(awaitTask(platform.ensureContractVersion()), 2);
  const PlatformCapabilities capabilities = awaitTask(platform.loadCapabilities());
  EXPECT_TRUE(capabilities.declared);
  // The count is exact, so adding or removing a declared method means changing this number and the
  // text below.
  EXPECT_EQ(capabilities.methods.size(), 59);
  EXPECT_EQ(capabilities.toString(), "PlatformCapabilities(v2, 59 methods)");
}

TEST_F(PlatformPluginTest, TheEventChannelHasAStreamHandler) {
  engine::MethodChannel events(engine_.applicationMessenger(), "com.dravik.orvane/platform/events");
  // "listen" comes first so that "cancel" has a stream to end; both answer null.
  EXPECT_EQ(awaitTask(events.invokeMethod("listen")), EncodableValue());
  EXPECT_EQ(awaitTask(events.invokeMethod("cancel")), EncodableValue());
}

}  // namespace
}  // namespace orvane::platform
