/*
 * Joins two EventChannel objects of the same name over a connected messenger pair and checks what
 * the listening side receives. app_ listens and cancels, while native_ holds the stream handler,
 * which puts an EventSink in sink_ on listen and raises cancels_ on cancel. Nothing crosses until
 * the event loop runs, so a test with a handler first waits for sink_, then sends through it and
 * waits for events_, errors_ or ends_ to change. Where nothing more should arrive, the loop is
 * drained before the check.
 */
#include "engine/src/event_channel.h"

#include <gtest/gtest.h>

#include <thread>

#include "tests/support/event_loop.h"

namespace orvane::engine {
namespace {

using orvane::testing::drainEvents;
using orvane::testing::runEventsUntil;

// The native side of the channel: keeps the sink it is given and counts the cancels.
class EventChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::tie(appEnd_, nativeEnd_) = BinaryMessenger::createPair();
    native_ = std::make_unique<EventChannel>(*nativeEnd_, "test/events");
    app_ = std::make_unique<EventChannel>(*appEnd_, "test/events");
    connect();
  }
  // Runs what is still queued while the members the callbacks write to are alive.
  void TearDown() override { drainEvents(); }

  void connect() {
    QObject::connect(app_.get(), &EventChannel::eventReceived,
                     [this](const EncodableValue& event) { events_.push_back(event); });
    QObject::connect(app_.get(), &EventChannel::errorReceived,
                     [this](const MethodError& error) { errors_.push_back(error); });
    QObject::connect(app_.get(), &EventChannel::endOfStream, [this] { ++ends_; });
  }

  // Not called from SetUp, because one test needs a native channel that has no handler.
  void installStreamHandler() {
    native_->setStreamHandler({[this](const EncodableValue& arguments, EventSink sink) {
                                 listenArguments_ = arguments;
                                 sink_ = sink;
                               },
                               [this](const EncodableValue&) { ++cancels_; }});
  }

  // Both ends are declared before the channels built on them, so they are destroyed after them.
  std::unique_ptr<BinaryMessenger> appEnd_;
  std::unique_ptr<BinaryMessenger> nativeEnd_;
  std::unique_ptr<EventChannel> native_;
  std::unique_ptr<EventChannel> app_;
  // Empty until the listen callback has run, which is what the tests wait for. A test that listens
  // twice must reset it in between, or the second wait would end at once.
  std::optional<EventSink> sink_;
  EncodableValue listenArguments_;
  int cancels_ = 0;
  std::vector<EncodableValue> events_;
  std::vector<MethodError> errors_;
  int ends_ = 0;
};

TEST_F(EventChannelTest, DeliversEventsInOrderOnceTheApplicationListens) {
  installStreamHandler();
  app_->listen(EncodableMap{{"from", "test"}});
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  EXPECT_EQ(listenArguments_, EncodableValue(EncodableMap{{"from", "test"}}));

  sink_->success(EncodableMap{{"type", "first"}});
  sink_->success(EncodableMap{{"type", "second"}});
  sink_->error("audio_capture_failed", "device gone", 5);
  // Events and errors come through separate signals, so this checks the order of the two events
  // but not where the error falls among them.
  ASSERT_TRUE(runEventsUntil([&] { return events_.size() == 2 && errors_.size() == 1; }));
  EXPECT_EQ(events_[0], EncodableValue(EncodableMap{{"type", "first"}}));
  EXPECT_EQ(events_[1], EncodableValue(EncodableMap{{"type", "second"}}));
  EXPECT_EQ(errors_[0], (MethodError{"audio_capture_failed", "device gone", 5}));
}

TEST_F(EventChannelTest, EventsWithoutAListenerAreDropped) {
  installStreamHandler();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  // A copy, since sink_ is reset below; it stays tied to the first listen.
  const EventSink firstSink = *sink_;
  app_->cancel();
  // The application side stops listening at once. The sink is looked at only after the cancel has
  // reached the native side.
  EXPECT_FALSE(app_->isListening());
  ASSERT_TRUE(runEventsUntil([&] { return cancels_ == 1; }));
  EXPECT_FALSE(firstSink.isActive());
  firstSink.success(EncodableMap{{"type", "while nobody listens"}});

  // Listening again gives a new sink; nothing sent in between shows up.
  sink_.reset();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  sink_->success(EncodableMap{{"type", "after"}});
  ASSERT_TRUE(runEventsUntil([&] { return !events_.empty(); }));
  // Gives a stray event time to arrive; it would make the size 2.
  drainEvents();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0], EncodableValue(EncodableMap{{"type", "after"}}));
}

TEST_F(EventChannelTest, AnEventSentJustBeforeCancelIsDropped) {
  installStreamHandler();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  sink_->success(EncodableMap{{"type", "in flight"}});  // queued, not yet delivered
  // The loop does not run between the send and this cancel, so the sink was still active when the
  // event left. Checking the sink at sending time is therefore not enough to drop it.
  app_->cancel();
  ASSERT_TRUE(runEventsUntil([&] { return cancels_ == 1; }));
  drainEvents();
  EXPECT_TRUE(events_.empty());
}

TEST_F(EventChannelTest, EventsFromAnotherThreadArriveOnTheMainThread) {
  installStreamHandler();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  const EventSink sink = *sink_;
  // The thread has its own copy of the sink and is joined before the loop runs, so all three sends
  // have returned before anything is delivered.
  std::thread([sink] {
    for (int i = 0; i < 3; ++i)
      sink.success(EncodableMap{{"n", i}});
  }).join();
  ASSERT_TRUE(runEventsUntil([&] { return events_.size() == 3; }));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(events_[static_cast<size_t>(i)], EncodableValue(EncodableMap{{"n", i}}));
}

TEST_F(EventChannelTest, EndOfStreamStopsListening) {
  installStreamHandler();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  sink_->endOfStream();
  // The sink goes inactive inside endOfStream(), before the application side has heard of the end,
  // so the next event is dropped.
  EXPECT_FALSE(sink_->isActive());
  sink_->success(EncodableMap{{"type", "after the end"}});
  ASSERT_TRUE(runEventsUntil([&] { return ends_ == 1; }));
  drainEvents();
  EXPECT_FALSE(app_->isListening());
  EXPECT_TRUE(events_.empty());
}

TEST_F(EventChannelTest, ListeningWithoutAStreamHandlerReportsAnError) {
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return !errors_.empty(); }));
  EXPECT_EQ(errors_[0].code, EventChannel::kNoStreamHandlerCode);
  EXPECT_FALSE(app_->isListening());
}

TEST_F(EventChannelTest, DestroyingTheNativeChannelDeactivatesItsSink) {
  installStreamHandler();
  app_->listen();
  ASSERT_TRUE(runEventsUntil([&] { return sink_.has_value(); }));
  // Only the channel goes; its messenger end stays. The test still holds the sink, so sending
  // through it must do nothing rather than reach the destroyed channel.
  native_.reset();
  EXPECT_FALSE(sink_->isActive());
  sink_->success(EncodableMap{});
  drainEvents();
  EXPECT_TRUE(events_.empty());
}

}  // namespace
}  // namespace orvane::engine
