// The reopen socket: a second start asks the running copy, with its launch's startup id, and
// the running copy reopens on exactly that request and ignores anything else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

#include "host/reopen_channel.h"

namespace orvane::test {
namespace {

// A hang guard, not a timing assertion.
constexpr int kGuardMs = 20000;

// Asks from another thread, as a second process would, while this thread serves.
AskOutcome askWhileServing(const QString& path, const QByteArray& startupId = {},
                           int timeoutMs = kGuardMs) {
  AskOutcome answered = AskOutcome::absent;
  std::atomic<bool> finished = false;
  std::thread asker([&] {
    answered = reopen_channel::askRunningCopy(path, timeoutMs, startupId);
    finished = true;
  });
  QElapsedTimer guard;
  guard.start();
  while (!finished && guard.elapsed() < kGuardMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  asker.join();
  return answered;
}

class ReopenChannelTest : public ::testing::Test {
 protected:
  QTemporaryDir folder;
  QString path = folder.path() + QStringLiteral("/com.example.test.reopen");
  int reopens = 0;
  QList<QByteArray> startupIds;
  std::function<void(const QByteArray&)> counting = [this](const QByteArray& id) {
    ++reopens;
    startupIds << id;
  };
};

TEST_F(ReopenChannelTest, NoRunningCopyAnswersNothing) {
  EXPECT_EQ(reopen_channel::askRunningCopy(path, 1000), AskOutcome::absent);
}

TEST_F(ReopenChannelTest, TheRunningCopyReopensAndAnswers) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  // Only this user may connect.
  EXPECT_EQ(QFileInfo(path).permissions() &
                (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());

  EXPECT_EQ(AskOutcome::answered, askWhileServing(path));
  EXPECT_EQ(reopens, 1);
  EXPECT_EQ(AskOutcome::answered, askWhileServing(path));
  EXPECT_EQ(reopens, 2);
}

// The launch's startup id reaches the running copy as it was; one that is not an id is left
// out, and the bare request still reopens.
TEST_F(ReopenChannelTest, TheLaunchsStartupIdComesAlong) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  EXPECT_EQ(AskOutcome::answered, askWhileServing(path, "kwin-3412-17-host_TIME8823641"));
  EXPECT_EQ(AskOutcome::answered, askWhileServing(path, "with space_TIME1"));
  EXPECT_EQ(AskOutcome::answered, askWhileServing(path));
  EXPECT_EQ(startupIds, (QList<QByteArray>{"kwin-3412-17-host_TIME8823641", "", ""}));
}

TEST_F(ReopenChannelTest, AStaleSocketIsReplaced) {
  {
    ReopenServer gone(path, {});
    ASSERT_TRUE(gone.listen());
  }
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  EXPECT_EQ(AskOutcome::answered, askWhileServing(path));
  EXPECT_EQ(reopens, 1);
}

struct RequestRow {
  const char* name;
  QByteArray bytes;
};

class ForeignRequestTest : public ReopenChannelTest,
                           public ::testing::WithParamInterface<RequestRow> {};

TEST_P(ForeignRequestTest, IsDroppedWithoutActing) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen());
  QLocalSocket socket;
  socket.connectToServer(path);
  ASSERT_TRUE(socket.waitForConnected(kGuardMs));
  socket.write(GetParam().bytes);
  socket.flush();
  QElapsedTimer guard;
  guard.start();
  // The server drops the connection: on a wrong request at once, on a short one at its deadline.
  while (socket.state() == QLocalSocket::ConnectedState && guard.elapsed() < kGuardMs) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    socket.waitForDisconnected(10);
  }
  EXPECT_NE(socket.state(), QLocalSocket::ConnectedState);
  EXPECT_EQ(reopens, 0);
  EXPECT_TRUE(socket.readAll().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Requests, ForeignRequestTest,
    ::testing::Values(RequestRow{"otherWord", "quit!!\n"},
                      RequestRow{"longer", QByteArray("reopen\n") + QByteArray(200, 'x')},
                      RequestRow{"incomplete", "reop"}, RequestRow{"emptyId", "reopen \n"},
                      RequestRow{"idWithSpace", "reopen a b\n"},
                      RequestRow{"idWithControl", "reopen a\x01b\n"},
                      RequestRow{"idTooLong", "reopen " + QByteArray(201, 'x') + "\n"},
                      RequestRow{"noLineEnd", QByteArray(300, 'r')}),
    [](const auto& info) { return std::string(info.param.name); });

// Once its quit began the copy answers nobody: neither a connection it took before (whose
// request comes after) nor one still waiting to be taken, nor a start that asks later, which
// finds nobody there and goes on to wait for the copy's end.
TEST_F(ReopenChannelTest, AQuittingCopyAnswersNobody) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen());
  QLocalSocket taken;
  taken.connectToServer(path);
  ASSERT_TRUE(taken.waitForConnected(kGuardMs));
  QElapsedTimer guard;
  guard.start();
  while (server.findChildren<QLocalSocket*>().isEmpty() && guard.elapsed() < kGuardMs)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  ASSERT_FALSE(server.findChildren<QLocalSocket*>().isEmpty());
  QLocalSocket waiting;
  waiting.connectToServer(path);
  ASSERT_TRUE(waiting.waitForConnected(kGuardMs));
  waiting.write(reopen_channel::kRequest);
  ASSERT_TRUE(waiting.waitForBytesWritten(kGuardMs));

  server.close();
  taken.write(reopen_channel::kRequest);
  taken.flush();

  for (QLocalSocket* socket : {&taken, &waiting}) {
    EXPECT_FALSE(socket->waitForReadyRead(kGuardMs));
    EXPECT_TRUE(socket->readAll().isEmpty());
  }
  EXPECT_EQ(askWhileServing(path), AskOutcome::absent);
  EXPECT_FALSE(QFileInfo::exists(path)) << "the socket goes with the quit";
  EXPECT_FALSE(server.listen());
  EXPECT_EQ(reopens, 0);
}

// A copy that takes the request but never answers (stopped, or its event loop stuck) is told
// apart from one that is not there.
TEST_F(ReopenChannelTest, ACopyThatTakesTheRequestButNeverAnswersIsSilent) {
  QLocalServer stuck;
  ASSERT_TRUE(stuck.listen(path));
  EXPECT_EQ(askWhileServing(path, {}, 300), AskOutcome::silent);
}

}  // namespace
}  // namespace orvane::test
