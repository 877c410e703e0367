// The ports the composition root builds for the running program: every one is the channel
// adapter of the native side or the engine's device adapter, the updater included, and the
// updater host forwards to the native updater.
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "bridge/src/adapters/channel_system_audio_recorder.h"
#include "bridge/src/adapters/platform_audio_transcoder.h"
#include "bridge/src/adapters/platform_foreground_context.h"
#include "bridge/src/adapters/platform_hotkeys.h"
#include "bridge/src/adapters/platform_native_shortcut_table.h"
#include "bridge/src/adapters/platform_overlay.h"
#include "bridge/src/adapters/platform_permissions.h"
#include "bridge/src/adapters/platform_reminders.h"
#include "bridge/src/adapters/platform_text_delivery.h"
#include "bridge/src/audio/record_audio_capture.h"
#include "bridge/src/channel/orvane_platform.h"
#include "bridge/src/storage/secure_storage_store.h"
#include "core/src/ports/native_audio_transcoder.h"
#include "core/src/ports/native_shortcut_table_port.h"
#include "core/src/ports/reminder_port.h"
#include "core/src/ports/system_audio_recorder.h"
#include "core/src/util/clock.h"
#include "tests/support/qt_printers.h"
#include "tests/support/run_task.h"
#include "tests/support/ui/scripted_native_side.h"
#include "tests/support/wait_until.h"
#include "ui/runtime/runtime_ports.h"
#include "ui/shell/platform_updater_host.h"

namespace orvane::test {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// One port as the standard set builds it, and whether it is of the adapter type expected.
struct PortRow {
  const char* port;
  std::function<bool(RuntimePorts&, OrvanePlatform&)> isAdapter;
};

template <typename Adapter, typename Port>
bool madeAs(const std::unique_ptr<Port>& made) {
  return dynamic_cast<const Adapter*>(made.get()) != nullptr;
}

// The row of the port that `member` of RuntimePorts builds over the facade.
template <typename Adapter, typename Member>
PortRow row(const char* port, Member member) {
  return {port, [member](RuntimePorts& ports, OrvanePlatform& platform) {
            return madeAs<Adapter>((ports.*member)(platform));
          }};
}

TEST(RuntimePortsTest, EveryStandardPortIsTheChannelOrDeviceAdapter) {
  ScriptedNativeSide native;
  OrvanePlatform platform(native.applicationMessenger());
  RuntimePorts ports = RuntimePorts::standard();
  const PortRow rows[] = {
      row<PlatformNativeShortcutTable>("nativeShortcutTable", &RuntimePorts::nativeShortcutTable),
      row<PlatformAudioTranscoder>("audioTranscoder", &RuntimePorts::audioTranscoder),
      row<ChannelSystemAudioRecorder>("systemAudioRecorder", &RuntimePorts::systemAudioRecorder),
      row<PlatformReminders>("reminders", &RuntimePorts::reminders),
      row<PlatformUpdaterHost>("updater", &RuntimePorts::updater),
      row<PlatformForegroundContext>("foreground", &RuntimePorts::foreground),
      row<PlatformOverlay>("overlay", &RuntimePorts::overlay),
      row<PlatformHotkeys>("hotkeys", &RuntimePorts::hotkeys),
      row<PlatformPermissions>("permissions", &RuntimePorts::permissions),
      row<PlatformTextDelivery>("textDelivery", &RuntimePorts::textDelivery),
  };
  for (const PortRow& made : rows) {
    SCOPED_TRACE(made.port);
    EXPECT_TRUE(made.isAdapter(ports, platform));
  }

  // The two over the engine's plug-ins.
  const std::unique_ptr<SecureStore> secrets =
      ports.secureStore(native.applicationMessenger(), QStringLiteral("com.dravik.kolvar.client"));
  EXPECT_TRUE(madeAs<SecureStorageStore>(secrets));
  SystemClock clock;
  const std::unique_ptr<AudioCapture> microphone = ports.microphone(
      native.applicationMessenger(), clock, nullptr, [] { return false; }, QString());
  EXPECT_TRUE(madeAs<RecordAudioCapture>(microphone));
}

EncodableMap nativeState(const char* available) {
  return {{"isConfigured", true},
          {"canCheckForUpdates", true},
          {"candidates", EncodableList{EncodableMap{{"buildVersion", "200"},
                                                    {"displayVersion", available},
                                                    {"isInstallable", true},
                                                    {"channel", EncodableValue()}}}},
          {"availableVersion", available},
          {"skippedVersion", EncodableValue()}};
}

TEST(PlatformUpdaterHostTest, ReadsChecksAndFollowsTheNativeUpdater) {
  ScriptedNativeSide native;
  native.answer(QStringLiteral("updaterState"), nativeState("2.0.0"));
  native.answer(QStringLiteral("updaterCheckNow"), EncodableMap{});
  native.answer(QStringLiteral("updaterChannelDidChange"), EncodableMap{});
  OrvanePlatform platform(native.applicationMessenger());
  PlatformUpdaterHost host(platform);

  const UpdaterState read = runTask(host.read());
  EXPECT_TRUE(read.isConfigured);
  EXPECT_TRUE(read.canCheckForUpdates);
  EXPECT_EQ(read.availableVersion, QStringLiteral("2.0.0"));

  // A check is always one the user asked for; the beta choice goes as given.
  runTask(host.checkNow(false));
  runTask(host.channelDidChange(true));
  EXPECT_EQ(native.argumentsOf(QStringLiteral("updaterCheckNow")),
            (QList<EncodableValue>{EncodableMap{{"userInitiated", true}}}));
  EXPECT_EQ(native.argumentsOf(QStringLiteral("updaterChannelDidChange")),
            (QList<EncodableValue>{EncodableMap{{"betaEnabled", true}}}));

  // The states the native updater announces.
  QList<UpdaterState> announced;
  QObject::connect(&host, &UpdaterHost::changed,
                   [&announced](const UpdaterState& state) { announced.append(state); });
  EncodableMap event = nativeState("2.1.0");
  event.insert(QStringLiteral("type"), QStringLiteral("updaterState"));
  // Sent once the facade listens (its first subscription asked to, through the event loop).
  runTask(waitUntil([&] { return native.sendEvent(event); }));
  runTask(waitUntil([&] { return !announced.isEmpty(); }));
  EXPECT_EQ(announced.first().availableVersion, QStringLiteral("2.1.0"));
}

}  // namespace
}  // namespace orvane::test
