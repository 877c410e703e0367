#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/src/app/process_launch_state.h"
#include "platform/src/os/freedesktop/json_file_native_preferences.h"
#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "platform/src/services/system/orvane_system_adapter.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

// The backends the registered plug-in uses, read from the build tree's generated Info.json
// (the test programs lie beside bin/, so "../share/orvane" is the build's share folder).
TEST(DefaultBackends, AreTheLinuxServicesOfTheShippingHost) {
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  const PlatformBackends backends = defaultPlatformBackends();

  const std::unique_ptr<HostBundle> bundle = backends.bundle();
  EXPECT_EQ(bundle->identifier(), QString(kShippingBundleIdentifier));

  std::unique_ptr<NativePreferences> preferences = backends.preferences();
  const auto* file = dynamic_cast<JsonFileNativePreferences*>(preferences.get());
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->path(), config.filePath("com.dravik.kolvar.json"));

  EXPECT_NE(dynamic_cast<OrvaneSettingsAdapter*>(backends.settings(*preferences).get()), nullptr);
  EXPECT_NE(dynamic_cast<ProcessLaunchState*>(backends.launch().get()), nullptr);
  const std::unique_ptr<SystemService> system = backends.system();
  ASSERT_NE(dynamic_cast<OrvaneSystemAdapter*>(system.get()), nullptr);
  EXPECT_EQ(system->systemInfo().value("hostKind"), engine::EncodableValue("shipping"));
  EXPECT_FALSE(system->buildConfig().value("appVersion").toString().isEmpty());
  qunsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace orvane::platform
