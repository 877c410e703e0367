// The permission probes tell of a change themselves, so that the application reads the
// statuses again only then: a change of the sound server's devices is told without anyone
// reading, and so is a lost server.

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>

#include "platform/src/os/pulse/pulse_device_probe.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_scheduler.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using orvane::testing::PrivatePulseServer;
using orvane::testing::runEventsUntil;

constexpr int kGuardMs = 60000;  // a hang guard, not a timing assertion

TEST(PermissionChangeNotice, TheSoundServersDevicesAreToldWithoutAnyoneReading) {
  PrivatePulseServer pulse;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  PulseDeviceProbe probe(pulse.serverAddress());
  ASSERT_TRUE(runEventsUntil([&] { return probe.read().defaultSinkMonitor; }, kGuardMs));
  std::atomic<int> told{0};
  probe.setOnChange([&told] { ++told; });

  // The only sink (and so its monitor, the only source) goes.
  ASSERT_TRUE(pulse.pactl({QStringLiteral("unload-module"), QStringLiteral("module-null-sink")}));
  ASSERT_TRUE(runEventsUntil([&] { return told.load() > 0; }, kGuardMs));
  const PulseDeviceReading without = probe.read();
  EXPECT_TRUE(without.serverAnswered);
  EXPECT_FALSE(without.defaultSinkMonitor);

  // A sink again.
  const int before = told.load();
  ASSERT_TRUE(pulse.pactl({QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                           QStringLiteral("sink_name=again")}));
  ASSERT_TRUE(runEventsUntil([&] { return told.load() > before; }, kGuardMs));
  EXPECT_TRUE(runEventsUntil([&] { return probe.read().defaultSinkMonitor; }, kGuardMs));
}

TEST(PermissionChangeNotice, ALostServerIsToldWithoutAnyoneReading) {
  auto pulse = std::make_unique<PrivatePulseServer>();
  ORVANE_REQUIRE_SERVICE(pulse->running(), pulse->failure().toStdString());
  PulseDeviceProbe probe(pulse->serverAddress());
  ASSERT_TRUE(runEventsUntil([&] { return probe.read().serverAnswered; }, kGuardMs));
  std::atomic<int> told{0};
  probe.setOnChange([&told] { ++told; });

  pulse.reset();  // the server ends
  ASSERT_TRUE(runEventsUntil([&] { return told.load() > 0; }, kGuardMs));
  EXPECT_FALSE(probe.read().serverAnswered);
}

// The server comes back on the same socket: the try that the scheduler times reaches it, and the
// change is told with nobody reading. Nobody watching, nothing is tried.
TEST(PermissionChangeNotice, AServerBackIsToldAtTheNextTryTheSchedulerTimes) {
  PrivatePulseServer pulse;
  ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
  auto scheduler = std::make_shared<orvane::test::FakeScheduler>();
  PulseDeviceProbe probe(pulse.serverAddress(), scheduler);
  ASSERT_TRUE(runEventsUntil([&] { return probe.read().serverAnswered; }, kGuardMs));
  EXPECT_EQ(scheduler->pendingCount(), 0u);
  std::atomic<int> told{0};
  probe.setOnChange([&told] { ++told; });
  EXPECT_EQ(scheduler->pendingCount(), 1u);

  ASSERT_EQ(::kill(static_cast<pid_t>(pulse.pid()), SIGKILL), 0);
  ASSERT_TRUE(runEventsUntil([&] { return told.load() > 0; }, kGuardMs));
  EXPECT_FALSE(probe.read().serverAnswered);
  ASSERT_TRUE(pulse.restart()) << pulse.failure().toStdString();

  const int before = told.load();
  ASSERT_TRUE(runEventsUntil(
      [&] {
        scheduler->advance(PulseDeviceProbe::kReconnectInterval);
        return told.load() > before;
      },
      kGuardMs));
  EXPECT_TRUE(probe.read().serverAnswered);

  probe.setOnChange({});
  EXPECT_EQ(scheduler->pendingCount(), 0u);
}

}  // namespace
}  // namespace orvane::platform
