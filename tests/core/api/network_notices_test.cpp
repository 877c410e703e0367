// The moments the network comes up, from the readings of whether it reaches beyond this machine,
// and the desktop's notices of them through NetworkManager on a bus of the test's own.
#include <gtest/gtest.h>

#include <vector>

#include "core/src/api/network_up_edges.h"
#include "core/src/api/qt_network_notices.h"
#include "tests/support/captured_log.h"
#include "tests/support/dbus/fake_network_manager.h"
#include "tests/support/event_loop.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/required_service.h"

namespace orvane::test {
namespace {

using orvane::testing::runEventsUntil;

constexpr int kGuardMs = 30000;  // a hang guard, not a timing assertion

struct EdgeRow {
  const char* name;
  std::vector<bool> online;  // the readings in order
  std::vector<bool> up;      // whether each was the network coming up
};

void PrintTo(const EdgeRow& row, std::ostream* out) {
  *out << row.name;
}

class NetworkUpEdgesTest : public ::testing::TestWithParam<EdgeRow> {};

TEST_P(NetworkUpEdgesTest, OnlyAReadingOnlineAfterOneThatWasNotCounts) {
  NetworkUpEdges edges;
  std::vector<bool> up;
  for (const bool online : GetParam().online)
    up.push_back(edges.read(online));
  EXPECT_EQ(up, GetParam().up);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, NetworkUpEdgesTest,
    ::testing::Values(EdgeRow{"online_from_the_start", {true, true}, {false, false}},
                      EdgeRow{"comes_up", {false, true}, {false, true}},
                      EdgeRow{"stays_up", {false, true, true, true}, {false, true, false, false}},
                      EdgeRow{"down_and_up_again",
                              {true, false, true, false, true},
                              {false, false, true, false, true}},
                      EdgeRow{"never_up", {false, false}, {false, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// The program's system bus is the test's bus, where the NetworkManager double runs.
class SystemBusIsPrivate {
 public:
  explicit SystemBusIsPrivate(const QByteArray& address)
      : previous_(qgetenv("DBUS_SYSTEM_BUS_ADDRESS")) {
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", address);
  }
  ~SystemBusIsPrivate() { qputenv("DBUS_SYSTEM_BUS_ADDRESS", previous_); }

 private:
  QByteArray previous_;
};

TEST(QtNetworkNoticesTest, TellsEachTimeNetworkManagerSaysTheNetworkCameUp) {
  orvane::testing::PrivateSessionBus bus;
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  const SystemBusIsPrivate systemBus(bus.address());
  FakeNetworkManager manager(FakeNetworkManager::kDisconnected);
  ASSERT_TRUE(manager.running());
  CapturedLog log(LogLevel::fine);
  const auto logged = [&log](const char* line) {
    return log.lines().filter(QString::fromLatin1(line)).size();
  };

  int ups = 0;
  QtNetworkNotices notices;
  notices.setOnUp([&ups] { ++ups; });
  ASSERT_TRUE(runEventsUntil(
      [&] { return logged("the network does not reach beyond this machine") == 1; }, kGuardMs))
      << log.lines().join(u'\n').toStdString();

  manager.setState(FakeNetworkManager::kConnectedGlobal);
  ASSERT_TRUE(runEventsUntil([&] { return ups == 1; }, kGuardMs));
  // The same state again, then down: nothing came up meanwhile.
  manager.setState(FakeNetworkManager::kConnectedGlobal);
  manager.setState(FakeNetworkManager::kDisconnected);
  ASSERT_TRUE(runEventsUntil(
      [&] { return logged("the network does not reach beyond this machine") == 2; }, kGuardMs));
  EXPECT_EQ(ups, 1);

  manager.setState(FakeNetworkManager::kConnectedGlobal);
  ASSERT_TRUE(runEventsUntil([&] { return ups == 2; }, kGuardMs));

  // A listener taken away hears nothing more.
  notices.setOnUp({});
  manager.setState(FakeNetworkManager::kDisconnected);
  manager.setState(FakeNetworkManager::kConnectedGlobal);
  ASSERT_TRUE(runEventsUntil([&] { return logged("the network came up") == 3; }, kGuardMs));
  EXPECT_EQ(ups, 2);
}

}  // namespace
}  // namespace orvane::test
