/*
 * Checks the transport between the two ends that BinaryMessenger::createPair returns: a send on
 * one end calls the handler set for that channel name on the other, and the answer goes back to
 * the sender's callback. Both ways pass through the event loop, so a test sends first and then
 * runs the loop until a captured variable changes. The cases cover order, ownership of the bytes,
 * absent and removed handlers, none or two answers, other threads, and an end destroyed while a
 * message is under way.
 */
#include "engine/src/binary_messenger.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <thread>
#include <vector>

#include "tests/support/event_loop.h"

namespace orvane::engine {
namespace {

using orvane::testing::drainEvents;
using orvane::testing::runEventsUntil;

class MessengerTest : public ::testing::Test {
 protected:
  void SetUp() override { std::tie(app_, native_) = BinaryMessenger::createPair(); }
  void TearDown() override { drainEvents(); }

  std::unique_ptr<BinaryMessenger> app_;
  std::unique_ptr<BinaryMessenger> native_;
};

TEST_F(MessengerTest, DeliversLaterInOrderAndRepliesToTheSender) {
  std::vector<QByteArray> received;
  native_->setMessageHandler("ch", [&](const QByteArray& message, BinaryReply reply) {
    received.push_back(message);
    reply.send("re:" + message);
  });
  std::vector<QByteArray> replies;
  for (const char* text : {"one", "two", "three"})
    app_->send("ch", text, [&](const QByteArray& reply) { replies.push_back(reply); });

  // The loop has not run yet, so a message here would mean that send() called the handler
  // directly.
  EXPECT_TRUE(received.empty()) << "delivered inside send()";
  ASSERT_TRUE(runEventsUntil([&] { return replies.size() == 3; }));
  EXPECT_EQ(received, (std::vector<QByteArray>{"one", "two", "three"}));
  EXPECT_EQ(replies, (std::vector<QByteArray>{"re:one", "re:two", "re:three"}));
}

TEST_F(MessengerTest, ASendFromInsideAHandlerIsDeliveredAfterItReturns) {
  std::vector<QString> events;
  native_->setMessageHandler("ping", [&](const QByteArray&, BinaryReply) {
    events.push_back("ping begins");
    // Sent from the end that is handling "ping", to the handler on app_. Nested delivery would
    // give "ping begins", "pong", "ping ends".
    native_->send("pong", "x");
    events.push_back("ping ends");
  });
  app_->setMessageHandler("pong",
                          [&](const QByteArray&, BinaryReply) { events.push_back("pong"); });
  app_->send("ping", "x");
  ASSERT_TRUE(runEventsUntil([&] { return events.size() == 3; }));
  EXPECT_EQ(events, (std::vector<QString>{"ping begins", "ping ends", "pong"}));
}

TEST_F(MessengerTest, CopiesTheMessageWhenSent) {
  char buffer[] = "original";
  // Copying a QByteArray made this way still shares the buffer, so the messenger has to copy the
  // bytes themselves.
  QByteArray borrowed = QByteArray::fromRawData(buffer, 8);  // does not own buffer
  QByteArray received;
  native_->setMessageHandler("ch",
                             [&](const QByteArray& message, BinaryReply) { received = message; });
  app_->send("ch", borrowed);
  // Changes the buffer between send and delivery; a message that still shared it would arrive as
  // "Xriginal".
  buffer[0] = 'X';
  ASSERT_TRUE(runEventsUntil([&] { return !received.isEmpty(); }));
  EXPECT_EQ(received, "original");
}

TEST_F(MessengerTest, AChannelWithoutHandlerGetsAnEmptyReply) {
  // The expected reply is empty, so an optional is needed to tell it from no reply yet.
  std::optional<QByteArray> reply;
  app_->send("nobody", "x", [&](const QByteArray& bytes) { reply = bytes; });
  ASSERT_TRUE(runEventsUntil([&] { return reply.has_value(); }));
  EXPECT_TRUE(reply->isEmpty());
}

TEST_F(MessengerTest, TheHandlerIsLookedUpAtDelivery) {
  int calls = 0;
  native_->setMessageHandler("ch", [&](const QByteArray&, BinaryReply) { ++calls; });
  std::optional<QByteArray> reply;
  app_->send("ch", "x", [&](const QByteArray& bytes) { reply = bytes; });
  // Removes the handler while the message is queued. The message is then treated like one for a
  // channel that never had a handler.
  native_->setMessageHandler("ch", {});
  ASSERT_TRUE(runEventsUntil([&] { return reply.has_value(); }));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(reply->isEmpty());
}

TEST_F(MessengerTest, AnUnansweredMessageGetsAnEmptyReplyAndASecondAnswerIsIgnored) {
  // Returns without answering or keeping the reply object, so nobody is left who could answer.
  native_->setMessageHandler("drop", [](const QByteArray&, BinaryReply) {});
  native_->setMessageHandler("twice", [](const QByteArray&, BinaryReply reply) {
    // The return value says whether this answer was the one that counted.
    EXPECT_TRUE(reply.send("first"));
    EXPECT_FALSE(reply.send("second"));
  });
  std::vector<QByteArray> dropReplies;
  std::vector<QByteArray> twiceReplies;
  app_->send("drop", "x", [&](const QByteArray& r) { dropReplies.push_back(r); });
  app_->send("twice", "x", [&](const QByteArray& r) { twiceReplies.push_back(r); });
  ASSERT_TRUE(runEventsUntil([&] { return dropReplies.size() + twiceReplies.size() == 2; }));
  // The sizes could add up to 2 before a surplus reply arrives; draining lets it show up in the
  // lists.
  drainEvents();
  EXPECT_EQ(dropReplies, std::vector<QByteArray>{QByteArray()});
  EXPECT_EQ(twiceReplies, std::vector<QByteArray>{"first"});
}

TEST_F(MessengerTest, AReplyFromAnotherThreadArrivesOnTheMainThread) {
  // Kept outside the handler so that the handler can return before the answer is sent. It must be
  // joined before it goes out of scope, since destroying a joinable std::thread ends the program.
  std::thread worker;
  native_->setMessageHandler("ch", [&](const QByteArray& message, BinaryReply reply) {
    // Captured by value, because the handler's parameters are gone once it returns.
    worker = std::thread([message, reply] { reply.send(message + " done"); });
  });
  QThread* replyThread = nullptr;
  QByteArray reply;
  app_->send("ch", "work", [&](const QByteArray& bytes) {
    replyThread = QThread::currentThread();
    reply = bytes;
  });
  ASSERT_TRUE(runEventsUntil([&] { return !reply.isEmpty(); }));
  worker.join();
  EXPECT_EQ(reply, "work done");
  EXPECT_EQ(replyThread, QCoreApplication::instance()->thread());
}

TEST_F(MessengerTest, ASendFromAnotherThreadIsHandledOnTheMainThread) {
  QThread* handlerThread = nullptr;
  native_->setMessageHandler(
      "ch", [&](const QByteArray&, BinaryReply) { handlerThread = QThread::currentThread(); });
  // Joined before the loop runs, so the send has finished on the other thread and the handler can
  // only run from the main loop.
  std::thread([this] { app_->send("ch", "x"); }).join();
  ASSERT_TRUE(runEventsUntil([&] { return handlerThread != nullptr; }));
  EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
}

TEST_F(MessengerTest, ADestroyedEndReceivesNothingAndItsRepliesAreDropped) {
  // The receiving end goes away: the sender still gets its empty reply.
  std::optional<QByteArray> reply;
  native_->setMessageHandler("ch", [](const QByteArray&, BinaryReply r) { r.send("late"); });
  app_->send("ch", "x", [&](const QByteArray& bytes) { reply = bytes; });
  // Destroyed with the message still queued, so the handler never runs and the reply is empty
  // instead of "late".
  native_.reset();
  ASSERT_TRUE(runEventsUntil([&] { return reply.has_value(); }));
  EXPECT_TRUE(reply->isEmpty());

  // The sending end goes away: its reply callback is never called.
  auto [app, native] = BinaryMessenger::createPair();
  bool called = false;
  bool handled = false;
  native->setMessageHandler("ch", [&](const QByteArray&, BinaryReply r) {
    handled = true;
    r.send("answer");
  });
  app->send("ch", "x", [&](const QByteArray&) { called = true; });
  // The message already sent still reaches the other end, as handled shows; only the answer has
  // nowhere to go.
  app.reset();
  ASSERT_TRUE(runEventsUntil([&] { return handled; }));
  drainEvents();
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace orvane::engine
