// The Linux desktop services wired as the application runs them: the real plug-in over the
// engine, the application's port adapters on the other end, a target process in front.

#include <gtest/gtest.h>

#include "bridge/src/adapters/platform_foreground_context.h"
#include "bridge/src/adapters/platform_permissions.h"
#include "bridge/src/adapters/platform_text_delivery.h"
#include "bridge/src/channel/orvane_platform.h"
#include "engine/src/engine.h"
#include "platform/src/os/pulse/pulse_device_probe.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/plugin/platform_registration.h"
#include "tests/platform/os/x11/paste_target_process.h"
#include "tests/support/await_task.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_x_session.h"
#include "tests/support/qt_printers.h"
#include "tests/support/required_service.h"

namespace orvane {
namespace {

using orvane::testing::awaitTask;
using platform::testing::PasteTargetProcess;
using platform::testing::waitFor;

class LinuxDesktopWiring : public ::testing::Test {
 protected:
  void SetUp() override {
    const orvane::testing::PrivateXSession& session = orvane::testing::privateXSession();
    ORVANE_REQUIRE_SERVICE(session.running, session.failure.toStdString());
    platform::PlatformBackends backends = platform::memoryPlatformBackends();
    platform::useLinuxDesktopServices(backends);
    platform::registerOrvanePlatform(engine_, std::move(backends));
    facade_ = std::make_unique<OrvanePlatform>(engine_.applicationMessenger());
    facade_->events();  // listen, as the application does from its start
  }

  // The sound server the plug-in probes, with a microphone as a desktop has one (the monitor of
  // an output is none); made before the plug-in, which connects at its start.
  orvane::testing::PrivatePulseServer pulse_{{.pipeSource = true}};
  engine::Engine engine_;
  std::unique_ptr<OrvanePlatform> facade_;
};

TEST_F(LinuxDesktopWiring, PastesThroughTheChannel) {
  PasteTargetProcess target(PasteTargetProcess::Options{});
  ASSERT_TRUE(target.waitForWindow());
  ASSERT_TRUE(target.activate());
  PlatformTextDelivery delivery(*facade_);
  EXPECT_EQ(awaitTask(delivery.pasteIntoForeground(QStringLiteral("wired"))).outcome,
            TextDeliveryOutcome::delivered);
  EXPECT_TRUE(waitFor([&] { return target.text() == QStringLiteral("wired"); }));
  awaitTask(delivery.copyToClipboard(QStringLiteral("copied")));
  EXPECT_EQ(target.readClipboard(), QStringLiteral("copied"));
}

TEST_F(LinuxDesktopWiring, ReportsTheForegroundApplication) {
  PasteTargetProcess::Options editorOptions;
  editorOptions.windowClass = QStringLiteral("Editor-target");
  PasteTargetProcess editor(editorOptions);
  PasteTargetProcess::Options terminalOptions;
  terminalOptions.windowClass = QStringLiteral("XTerm");
  PasteTargetProcess terminal(terminalOptions);
  ASSERT_TRUE(editor.waitForWindow());
  ASSERT_TRUE(terminal.waitForWindow());
  ASSERT_TRUE(editor.activate());

  PlatformForegroundContext foreground(*facade_);
  // The native side learns of the activation from its own connection's property notice, which
  // may come a moment after the window manager set the property.
  std::optional<ForegroundApp> current;
  EXPECT_TRUE(waitFor([&] {
    current = awaitTask(foreground.current());
    return current && current->appId == QStringLiteral("Editor-target");
  }));
  ASSERT_TRUE(current);
  EXPECT_EQ(current->appId, QStringLiteral("Editor-target"));
  EXPECT_FALSE(current->isConsole);

  std::vector<std::optional<ForegroundApp>> changes;
  QObject::connect(&foreground, &ForegroundContext::changed,
                   [&changes](const std::optional<ForegroundApp>& app) { changes.push_back(app); });
  ASSERT_TRUE(terminal.activate());
  ASSERT_TRUE(waitFor([&] {
    return !changes.empty() && changes.back() && changes.back()->appId == QStringLiteral("XTerm");
  }));
  EXPECT_EQ(changes.back()->name, QStringLiteral("XTerm"));
}

TEST_F(LinuxDesktopWiring, ThePermissionSnapshotProbesTheRealServices) {
  ORVANE_REQUIRE_SERVICE(pulse_.running(), pulse_.failure().toStdString());
  platform::PulseDeviceProbe probe;
  ORVANE_REQUIRE_SERVICE(waitFor([&probe] { return probe.read().serverAnswered; }),
                         "a PulseAudio server");
  PlatformPermissions permissions(*facade_);
  // The plug-in's probe answers from its own connection, which has its first answer a moment
  // after the plug-in started.
  PermissionSnapshot snapshot;
  EXPECT_TRUE(waitFor([&] {
    snapshot = awaitTask(permissions.snapshot());
    return snapshot.microphone == PermissionStatus::authorized;
  }));
  EXPECT_EQ(snapshot.inputInjection, PermissionStatus::authorized);
  EXPECT_EQ(snapshot.globalKeyObservation, PermissionStatus::authorized);
  EXPECT_EQ(snapshot.systemAudioCapture, PermissionStatus::unknown);  // nothing decided yet
  EXPECT_EQ(awaitTask(permissions.request(PermissionKind::microphone)),
            PermissionStatus::authorized);
}

}  // namespace
}  // namespace orvane
