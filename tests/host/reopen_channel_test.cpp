// The reopen socket: a second start asks the running copy, with its launch's startup id, and
// the running copy reopens on exactly that request and ignores anything else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <functional>
#include <thread>

#include "host/reopen_channel.h"

namespace orvane::test {
namespace {

// A hang guard, not a timing assertion.
constexpr int kGuardMs = 20000;

// Asks from another thread, as a second process would, while this thread serves.
bool askWhileServing(const QString& path, const QByteArray& startupId = {}) {
  bool answered = false;
  bool finished = false;
  std::thread asker([&] {
    answered = reopen_channel::askRunningCopy(path, kGuardMs, startupId);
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
  EXPECT_FALSE(reopen_channel::askRunningCopy(path, 1000));
}

TEST_F(ReopenChannelTest, TheRunningCopyReopensAndAnswers) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  // Only this user may connect.
  EXPECT_EQ(QFileInfo(path).permissions() &
                (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup),
            QFile::Permissions());

  EXPECT_TRUE(askWhileServing(path));
  EXPECT_EQ(reopens, 1);
  EXPECT_TRUE(askWhileServing(path));
  EXPECT_EQ(reopens, 2);
}

// The launch's startup id reaches the running copy as it was; one that is not an id is left
// out, and the bare request still reopens.
TEST_F(ReopenChannelTest, TheLaunchsStartupIdComesAlong) {
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  EXPECT_TRUE(askWhileServing(path, "kwin-3412-17-host_TIME8823641"));
  EXPECT_TRUE(askWhileServing(path, "with space_TIME1"));
  EXPECT_TRUE(askWhileServing(path));
  EXPECT_EQ(startupIds, (QList<QByteArray>{"kwin-3412-17-host_TIME8823641", "", ""}));
}

TEST_F(ReopenChannelTest, AStaleSocketIsReplaced) {
  {
    ReopenServer gone(path, {});
    ASSERT_TRUE(gone.listen());
  }
  ReopenServer server(path, counting);
  ASSERT_TRUE(server.listen()) << server.errorString().toStdString();
  EXPECT_TRUE(askWhileServing(path));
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

}  // namespace
}  // namespace orvane::test
