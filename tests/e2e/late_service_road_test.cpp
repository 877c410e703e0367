// The stored account of a program that started while the service could not be reached, through
// the whole program (bin/Orvane on a private X server, D-Bus with a keyring, PulseAudio, the
// service double): after a long outage it signs in again within the longest wait, and at once
// when the desktop's NetworkManager says that the network came up.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <cstdio>

#include "tests/e2e/road_fixture.h"
#include "tests/e2e/road_harness.h"
#include "tests/e2e/road_service.h"
#include "tests/support/dbus/fake_network_manager.h"

namespace orvane::test::e2e {
namespace {

using testing::pollUntil;

// The longest a stored account waits between two tries.
constexpr int kLongestWaitSeconds = 10;
// Failed tries before the service comes back: by then the wait between tries is the longest.
constexpr int kFailedTries = 4;

const QString kName = QStringLiteral("Ada Example");

class LateServiceTest : public RoadFixture {
 protected:
  // Starts the program with the service down and waits until `tries` restores have failed;
  // gives the waits each failure planned, in seconds.
  QList<int> startThroughFailedTries(RoadSetup setup, int tries) {
    QList<int> waits;
    prepareHarness(std::move(setup));
    if (HasFatalFailure() || IsSkipped())
      return waits;
    LoopbackService& service = harness->service();
    scriptAccountName(service, kName);
    service.stopListening();
    const std::optional<QString> failure = harness->start();
    EXPECT_EQ(failure, std::nullopt) << failure->toStdString();
    if (failure)
      return waits;
    // Up to the longest wait per try, and the start.
    pollUntil([&] { return (waits = plannedWaits()).size() >= tries; }, (tries + 1) * 60 * 1000);
    return waits;
  }

  // The wait of every retry the program planned so far, as its log says.
  QList<int> plannedWaits() {
    static const QRegularExpression planned(
        QStringLiteral("session restore tried again in (\\d+) s"));
    QList<int> waits;
    auto matches = planned.globalMatch(QString::fromUtf8(harness->log()));
    while (matches.hasNext())
      waits.append(matches.next().captured(1).toInt());
    return waits;
  }

  static QString joined(const QList<int>& waits) {
    QStringList parts;
    for (const int wait : waits)
      parts.append(QString::number(wait));
    return parts.join(QStringLiteral(", "));
  }
};

// The service comes back after a long outage: the stored account signs in within the longest
// wait, which is short enough for a person who looks at the account page.
TEST_F(LateServiceTest, ALongOutageIsFollowedWithinTheLongestWait) {
  RoadSetup setup;
  setup.accessible = true;
  const QList<int> waits = startThroughFailedTries(setup, kFailedTries);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_GE(waits.size(), kFailedTries) << harness->log().toStdString();
  harness->screenshot(QStringLiteral("late-service-down"));

  ASSERT_TRUE(harness->service().listenAgain());
  QElapsedTimer back;
  back.start();
  ASSERT_TRUE(harness->waitForAccessibleName(kName)) << harness->log().toStdString();
  const qint64 signedInMs = back.elapsed();
  harness->screenshot(QStringLiteral("late-service-up"));
  std::printf("[ outage ] planned waits %s s; signed in %.1f s after the service came back\n",
              qPrintable(joined(plannedWaits())), signedInMs / 1000.0);
  for (const int wait : plannedWaits())
    EXPECT_LE(wait, kLongestWaitSeconds) << joined(plannedWaits()).toStdString();
  EXPECT_EQ(harness->terminate(), 0);
}

// NetworkManager says that the network came up (the service answers by then): the stored
// account is tried at once, not when the planned wait ends, and once for that notice.
TEST_F(LateServiceTest, ANetworkThatComesUpIsFollowedAtOnce) {
  RoadSetup setup;
  setup.accessible = true;
  setup.networkState = FakeNetworkManager::kDisconnected;
  const QList<int> waits = startThroughFailedTries(setup, kFailedTries);
  if (HasFatalFailure() || IsSkipped())
    return;
  ASSERT_GE(waits.size(), kFailedTries) << harness->log().toStdString();
  const qsizetype refreshesBefore = harness->service().requestsTo(kRefreshPath).size();

  ASSERT_TRUE(harness->service().listenAgain());
  const qsizetype logAtUp = harness->log().size();
  QElapsedTimer up;
  up.start();
  harness->networkManager()->setState(FakeNetworkManager::kConnectedGlobal);
  ASSERT_TRUE(harness->waitForAccessibleName(kName)) << harness->log().toStdString();
  const qint64 signedInMs = up.elapsed();
  harness->screenshot(QStringLiteral("late-network-up"));
  std::printf("[ network ] planned waits %s s; signed in %.2f s after the network came up\n",
              qPrintable(joined(plannedWaits())), signedInMs / 1000.0);
  const QByteArray since = harness->log().mid(logAtUp);
  EXPECT_TRUE(since.contains("the network came up")) << since.toStdString();
  // The one try of that notice signed in: no planned retry ran before it.
  EXPECT_EQ(harness->service().requestsTo(kRefreshPath).size(), refreshesBefore + 1);
  EXPECT_EQ(harness->terminate(), 0);
}

}  // namespace
}  // namespace orvane::test::e2e
