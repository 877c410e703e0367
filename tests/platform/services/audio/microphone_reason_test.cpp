// Why the microphone cannot record, as the permission service reads it from a real sound server
// through the probe the plug-in uses: a server that answers with an input, one without any
// input, one that is gone, and (by hand, as root: --gtest_also_run_disabled_tests) one that
// refuses the program.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/src/os/pulse/pulse_device_probe.h"
#include "platform/src/services/permissions/linux_permission_service.h"
#include "tests/support/event_loop.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

using orvane::testing::PrivatePulseServer;
using orvane::testing::runEventsUntil;

constexpr int kGuardMs = 60000;  // a hang guard, not a timing assertion

struct ReasonRow {
  const char* name;
  PrivatePulseServer::Options server;
  // What happens to the server once the probe read it.
  std::function<bool(std::unique_ptr<PrivatePulseServer>&)> then;
  const char* status;
  const char* reason;
};

void PrintTo(const ReasonRow& row, std::ostream* out) {
  *out << row.name;
}

class MicrophoneReasonTest : public ::testing::TestWithParam<ReasonRow> {};

TEST_P(MicrophoneReasonTest, TheServersAnswerGivesTheStatusAndTheReason) {
  const ReasonRow& row = GetParam();
  auto server = std::make_unique<PrivatePulseServer>(row.server);
  ORVANE_REQUIRE_SERVICE(server->running(), server->failure().toStdString());
  PulseDeviceProbe probe(server->serverAddress());
  MemoryNativePreferences preferences;
  LinuxPermissionService service(
      PermissionProbes{
          [&probe] { return probe.read(); }, [] { return true; }, [] { return true; }, {}},
      preferences);
  // The probe's first answer, whatever it is.
  ASSERT_TRUE(runEventsUntil(
      [&] {
        const PulseDeviceReading reading = probe.read();
        return reading.serverAnswered || reading.refused;
      },
      kGuardMs));
  if (row.then) {
    ASSERT_TRUE(row.then(server));
  }
  const auto reads = [&] {
    return service.status(QStringLiteral("microphone")) == QLatin1String(row.status) &&
           service.reason(QStringLiteral("microphone")) == QLatin1String(row.reason);
  };
  EXPECT_TRUE(runEventsUntil(reads, kGuardMs))
      << service.status(QStringLiteral("microphone")).toStdString() << " / "
      << service.reason(QStringLiteral("microphone")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, MicrophoneReasonTest,
    ::testing::Values(ReasonRow{"recordable", {.pipeSource = true}, {}, "authorized", ""},
                      // The microphone goes: only the sink's monitor is left, which hears what the
                      // computer plays, not the person.
                      ReasonRow{"only_a_monitor",
                                {.pipeSource = true},
                                [](std::unique_ptr<PrivatePulseServer>& server) {
                                  const auto unloaded =
                                      server->pactl({QStringLiteral("unload-module"),
                                                     QStringLiteral("module-pipe-source")});
                                  return unloaded.has_value();
                                },
                                "denied",
                                "noInputDevice"},
                      // Every module that gives the server a source goes.
                      ReasonRow{"no_input",
                                {.pipeSource = true},
                                [](std::unique_ptr<PrivatePulseServer>& server) {
                                  return server->pactl({QStringLiteral("unload-module"),
                                                        QStringLiteral("module-pipe-source")}) &&
                                         server->pactl({QStringLiteral("unload-module"),
                                                        QStringLiteral("module-null-sink")});
                                },
                                "denied",
                                "noInputDevice"},
                      ReasonRow{"gone",
                                {.pipeSource = true},
                                [](std::unique_ptr<PrivatePulseServer>& server) {
                                  server.reset();
                                  return true;
                                },
                                "unknown",
                                "soundServerUnavailable"}),
    [](const auto& info) { return std::string(info.param.name); });

// A server of another user that admits no other client refuses the program: a refusal, not a
// server that is gone. Root only.
TEST(MicrophoneReasonTrial, DISABLED_TrialAServerThatRefusesTheProgram) {
  PrivatePulseServer server({.otherUser = true});
  ORVANE_REQUIRE_SERVICE(server.running(), server.failure().toStdString());
  PulseDeviceProbe probe(server.serverAddress());
  MemoryNativePreferences preferences;
  LinuxPermissionService service(
      PermissionProbes{
          [&probe] { return probe.read(); }, [] { return true; }, [] { return true; }, {}},
      preferences);
  EXPECT_TRUE(runEventsUntil([&] { return probe.read().refused; }, kGuardMs));
  EXPECT_EQ(service.status(QStringLiteral("microphone")), QStringLiteral("denied"));
  EXPECT_EQ(service.reason(QStringLiteral("microphone")), QStringLiteral("refused"));
}

}  // namespace
}  // namespace orvane::platform
