/*
 * Runs a PlatformChannel on one end of a messenger pair while a MethodChannel on the other end
 * plays the native side. A test installs a handler there, or leaves it out, then waits for the
 * task from contractVersion. Readable answers become an integer, unusable ones become 0, and
 * channel failures reach the caller as exceptions.
 */
#include "bridge/src/channel/platform_channel.h"

#include <gtest/gtest.h>

#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"

namespace orvane {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using orvane::testing::awaitTask;

// A native end that answers "contractVersion" with a given value.
class PlatformChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(appEnd_, nativeEnd_) = engine::BinaryMessenger::createPair();
    native_ =
        std::make_unique<engine::MethodChannel>(*nativeEnd_, PlatformChannel::kMethodChannelName);
  }
  void TearDown() override { orvane::testing::drainEvents(); }

  void answerWith(const EncodableValue& answer) {
    // The handler runs after this method has returned, so it holds its own copy of the answer.
    native_->setMethodCallHandler([answer](const engine::MethodCall&, engine::MethodResult result) {
      result.success(answer);
    });
  }

  // Destruction runs in reverse order, so native_ goes before nativeEnd_, which it was built on.
  std::unique_ptr<engine::BinaryMessenger> appEnd_;
  std::unique_ptr<engine::BinaryMessenger> nativeEnd_;
  std::unique_ptr<engine::MethodChannel> native_;
};

TEST_F(PlatformChannelTest, ReadsTheContractVersionFromAnyUsualAnswer) {
  // Fractions are cut toward zero, so -1.5 gives -1. Text counts only inside a map: " 2 " gives 2
  // there, a bare "2" gives 0.
  const std::vector<std::pair<EncodableValue, std::int64_t>> cases = {
      {2, 2},
      {2.9, 2},
      {-1.5, -1},
      {EncodableMap{{"version", 2}}, 2},
      {EncodableMap{{"version", 2.0}}, 2},
      {EncodableMap{{"version", " 2 "}}, 2},
      {EncodableMap{}, 0},
      {"2", 0},
      {EncodableValue(), 0},
  };
  PlatformChannel platform(*appEnd_);
  for (const auto& [answer, version] : cases) {
    answerWith(answer);
    EXPECT_EQ(awaitTask(platform.contractVersion()), version);
  }
}

TEST_F(PlatformChannelTest, PassesChannelFailuresOn) {
  PlatformChannel platform(*appEnd_);
  // Must come before a handler is set, since the missing handler causes this exception.
  EXPECT_THROW(awaitTask(platform.contractVersion()), engine::MissingImplementationException);
  native_->setMethodCallHandler([](const engine::MethodCall&, engine::MethodResult result) {
    result.error("protocol_violation", "no");
  });
  EXPECT_THROW(awaitTask(platform.contractVersion()), engine::PlatformChannelException);
}

}  // namespace
}  // namespace orvane
