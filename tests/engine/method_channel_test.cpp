/*
 * Makes whole calls between two MethodChannel objects of the same name over a messenger pair.
 * caller_ sends the call, handler_ passes it to the installed handler with a MethodResult, and the
 * answer ends the awaited task with a value or an exception: PlatformChannelException for an
 * error, MissingImplementationException for not implemented, CodecException for a reply that
 * cannot be read. Two tests go around one of the channels and put raw bytes on the messenger.
 */
#include "engine/src/method_channel.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/src/codec_exception.h"
#include "engine/src/method_codec.h"
#include "engine/src/missing_implementation_exception.h"
#include "engine/src/platform_channel_exception.h"
#include "tests/support/await_task.h"
#include "tests/support/event_loop.h"

namespace orvane::engine {
namespace {

using orvane::testing::awaitTask;
using orvane::testing::drainEvents;

class MethodChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(appEnd_, nativeEnd_) = BinaryMessenger::createPair();
    caller_ = std::make_unique<MethodChannel>(*appEnd_, "test/methods");
    handler_ = std::make_unique<MethodChannel>(*nativeEnd_, "test/methods");
  }
  void TearDown() override { drainEvents(); }

  // Makes a call that should fail and returns the error for closer checks. An exception of another
  // type passes through and fails the test. ADD_FAILURE is used because FAIL returns without a
  // value, which this function cannot do, so a dummy exception follows it.
  PlatformChannelException expectPlatformError(const QString& method) {
    try {
      awaitTask(caller_->invokeMethod(method));
    } catch (const PlatformChannelException& error) {
      return error;
    }
    ADD_FAILURE() << "no PlatformChannelException for " << method.toStdString();
    return PlatformChannelException({});
  }

  std::unique_ptr<BinaryMessenger> appEnd_;
  std::unique_ptr<BinaryMessenger> nativeEnd_;
  std::unique_ptr<MethodChannel> caller_;
  std::unique_ptr<MethodChannel> handler_;
  std::vector<std::thread> workers_;
};

TEST_F(MethodChannelTest, AnswersValuesNothingErrorsAndNotImplemented) {
  std::vector<MethodCall> calls;
  handler_->setMethodCallHandler([&](const MethodCall& call, MethodResult result) {
    calls.push_back(call);
    if (call.method == "echo")
      result.success(call.arguments);
    else if (call.method == "nothing")
      result.success();
    else if (call.method == "fail")
      result.error("io_failed", "disk full", EncodableMap{{"platformCode", 28}});
    else
      result.notImplemented();
  });

  const EncodableValue arguments = EncodableMap{{"text", "hi"}, {"n", 2}};
  EXPECT_EQ(awaitTask(caller_->invokeMethod("echo", arguments)), arguments);
  // success() without an argument arrives as a default EncodableValue.
  EXPECT_EQ(awaitTask(caller_->invokeMethod("nothing")), EncodableValue());
  // Counted before the failing calls below are made, so only "echo" and "nothing" are in the list.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], (MethodCall{"echo", arguments}));

  const PlatformChannelException error = expectPlatformError("fail");
  EXPECT_EQ(error.code(), "io_failed");
  EXPECT_EQ(error.message(), "disk full");
  EXPECT_EQ(error.details(), EncodableValue(EncodableMap{{"platformCode", 28}}));
  EXPECT_STREQ(error.what(), "PlatformChannelException(io_failed): disk full");

  EXPECT_THROW(awaitTask(caller_->invokeMethod("other")), MissingImplementationException);
}

TEST_F(MethodChannelTest, NoHandlerMeansNotImplemented) {
  try {
    awaitTask(caller_->invokeMethod("contractVersion"));
    // Reached only if the call returned normally.
    FAIL() << "expected MissingImplementationException";
  } catch (const MissingImplementationException& missing) {
    EXPECT_EQ(missing.channel(), "test/methods");
    EXPECT_EQ(missing.method(), "contractVersion");
  }
}

TEST_F(MethodChannelTest, AResultDroppedUnansweredAnswersAnError) {
  // The result is destroyed unanswered when the handler returns. That has to produce an answer, or
  // the caller would wait forever.
  handler_->setMethodCallHandler([](const MethodCall&, MethodResult) {});
  EXPECT_EQ(expectPlatformError("forgotten").code(), MethodResult::kUnansweredCode);
}

TEST_F(MethodChannelTest, OnlyTheFirstAnswerCounts) {
  handler_->setMethodCallHandler([](const MethodCall&, MethodResult result) {
    result.success(1);
    // True as soon as success() returns, before the caller has its answer. If one of the two later
    // answers counted, the await below would throw instead of giving 1.
    EXPECT_TRUE(result.isAnswered());
    result.error("late", "ignored");
    result.notImplemented();
  });
  EXPECT_EQ(awaitTask(caller_->invokeMethod("m")), EncodableValue(1));
}

TEST_F(MethodChannelTest, AHandlerMayAnswerLaterFromAnotherThread) {
  handler_->setMethodCallHandler([this](const MethodCall& call, MethodResult result) {
    // Call and result are copied into the thread, which may outlive the handler's parameters.
    workers_.emplace_back([call, result] { result.success(call.method + " done"); });
  });
  EXPECT_EQ(awaitTask(caller_->invokeMethod("slow")), EncodableValue("slow done"));
  // The answer has arrived, so the threads are about to end; they must be joined before the vector
  // is destroyed.
  for (std::thread& worker : workers_)
    worker.join();
}

TEST_F(MethodChannelTest, AMalformedCallIsAnsweredWithAnErrorWithoutReachingTheHandler) {
  bool reached = false;
  handler_->setMethodCallHandler([&](const MethodCall&, MethodResult r) {
    reached = true;
    r.success();
  });
  std::optional<MethodEnvelope> envelope;
  // Goes around caller_, which would encode a proper call. The hex escape ends at the letter g, so
  // the message is one byte of value 9 followed by the text.
  appEnd_->send("test/methods", "\x09garbage",
                [&](const QByteArray& reply) { envelope = decodeEnvelope(reply); });
  ASSERT_TRUE(orvane::testing::runEventsUntil([&] { return envelope.has_value(); }));
  EXPECT_FALSE(reached);
  // std::get throws if the envelope holds a success, so that case fails the test too.
  EXPECT_EQ(std::get<MethodError>(*envelope).code, MethodChannel::kMalformedCallCode);
}

TEST_F(MethodChannelTest, AMalformedReplyThrowsACodecException) {
  // Answers directly on the messenger under the channel's name, so the reply is not put in an
  // envelope.
  nativeEnd_->setMessageHandler(
      "test/methods", [](const QByteArray&, BinaryReply reply) { reply.send("\x05garbage"); });
  EXPECT_THROW(awaitTask(caller_->invokeMethod("m")), CodecException);
}

TEST_F(MethodChannelTest, TheCallerChannelMayGoAwayWhileACallIsInFlight) {
  handler_->setMethodCallHandler([](const MethodCall&, MethodResult r) { r.success(7); });
  // A QCoro::Task starts at once, so the message is already sent when caller_ is destroyed. The
  // rest of the coroutine must then manage without the channel.
  QCoro::Task<EncodableValue> call = caller_->invokeMethod("m");
  caller_.reset();
  EXPECT_EQ(awaitTask(std::move(call)), EncodableValue(7));
}

}  // namespace
}  // namespace orvane::engine
