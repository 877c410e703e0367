// The backends the program registers hold no in-memory stand-in: every service is made as the
// plug-in makes it (on a private X server, so that the X11 ones exist) and asked by type whether
// it carries the stand-ins' marker. The same check finds every stand-in of the tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "platform/src/plugin/platform_backends.h"
#include "platform/src/services/app_shell/orvane_app_shell_adapter.h"
#include "tests/support/platform/fake_input_monitoring_access.h"
#include "tests/support/platform/fake_keyboard_grabs.h"
#include "tests/support/platform/fake_status_tray.h"
#include "tests/support/platform/in_memory_stand_in.h"
#include "tests/support/platform/memory_platform_backends.h"
#include "tests/support/private_x_session.h"
#include "tests/support/required_service.h"

namespace orvane::platform {
namespace {

template <typename Part>
bool isStandIn(const Part* part) {
  return dynamic_cast<const InMemoryStandIn*>(part) != nullptr;
}

// One service as the backends made it.
struct Made {
  QString name;
  bool present = false;
  bool standIn = false;
};

// Makes every service of `backends` the way the plug-in does (one preference store shared by
// the services that take one) and keeps them alive in `kept`, made last destroyed first.
class ServiceMaker {
 public:
  explicit ServiceMaker(PlatformBackends& backends) : backends_(backends) {}
  ~ServiceMaker() {
    while (!kept_.empty())
      kept_.pop_back();
  }

  QList<Made> makeEvery() {
    preferences_ = backends_.preferences();
    NativePreferences& preferences = *preferences_;
    note("preferences", preferences_.get());
    note("bundle", keep(backends_.bundle()));
    note("launch", keep(backends_.launch()));
    note("system", keep(backends_.system(preferences)));
    note("permissions", keep(backends_.permissions(preferences)));
    note("keyLabels", keep(backends_.keyLabels()));
    note("delivery", keep(backends_.delivery ? backends_.delivery() : nullptr));
    note("foreground", keep(backends_.foreground ? backends_.foreground() : nullptr));
    note("overlay", keep(backends_.overlay ? backends_.overlay(preferences) : nullptr));
    note("hotkeys", keep(backends_.hotkeys ? backends_.hotkeys(preferences) : nullptr));
    note("nativeShortcuts", keep(backends_.nativeShortcuts(preferences, false)));
    note("settings", keep(backends_.settings(preferences)));
    note("transcoder", keep(backends_.transcoder()));
    note("systemAudio", keep(backends_.systemAudio(preferences)));
    note("updater", keep(backends_.updater(preferences, std::nullopt, OrvaneHostKind::shipping)));
    note("reminders", keep(backends_.reminders()));
    AppShellService* shell =
        keep(backends_.appShell(preferences, QStringLiteral("com.dravik.kolvar")));
    note("appShell", shell);
    // The shell makes its tray icon when the item is first shown.
    if (auto* adapter = dynamic_cast<OrvaneAppShellAdapter*>(shell)) {
      StatusItemRequest request;
      request.symbolName = QStringLiteral("waveform");
      adapter->statusItemApply(request);
      QCoreApplication::processEvents();
      note("appShell.tray", adapter->tray());
    }
    Made injected{QStringLiteral("injectedKeys"), backends_.injectedKeys != nullptr, false};
    made_.append(injected);
    return made_;
  }

 private:
  template <typename Service>
  Service* keep(std::unique_ptr<Service> service) {
    Service* raw = service.get();
    kept_.push_back(std::shared_ptr<void>(std::move(service)));
    return raw;
  }
  template <typename Service>
  Service* keep(std::shared_ptr<Service> service) {
    Service* raw = service.get();
    kept_.push_back(std::move(service));
    return raw;
  }

  template <typename Service>
  void note(const char* name, const Service* service) {
    made_.append(Made{QString::fromLatin1(name), service != nullptr, isStandIn(service)});
  }

  PlatformBackends& backends_;
  std::unique_ptr<NativePreferences> preferences_;
  std::vector<std::shared_ptr<void>> kept_;
  QList<Made> made_;
};

class ShippedBackendsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ORVANE_REQUIRE_SERVICE(orvane::testing::privateXSession().running,
                           orvane::testing::privateXSession().failure.toStdString());
    ASSERT_TRUE(home_.isValid());
    // The stores the real services open lie in a folder of the test's own.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
      qputenv(variable, home_.filePath(QString::fromLatin1(variable)).toUtf8());
  }

  QTemporaryDir home_;
};

TEST_F(ShippedBackendsTest, TheProgramsBackendsHoldNoInMemoryStandIn) {
  PlatformBackends backends = defaultPlatformBackends();
  ServiceMaker maker(backends);
  for (const Made& made : maker.makeEvery()) {
    SCOPED_TRACE(made.name.toStdString());
    // On an X desktop the program has every service.
    EXPECT_TRUE(made.present);
    EXPECT_FALSE(made.standIn);
  }
}

TEST_F(ShippedBackendsTest, EveryStandInCarriesTheMarker) {
  PlatformBackends backends = memoryPlatformBackends();
  ServiceMaker maker(backends);
  for (const Made& made : maker.makeEvery()) {
    SCOPED_TRACE(made.name.toStdString());
    if (made.name == u"injectedKeys" || made.name == u"appShell.tray")
      continue;  // the registry is the real one; the memory shell makes no tray
    EXPECT_TRUE(made.present);
    EXPECT_TRUE(made.standIn);
  }
  const FakeStatusTray tray;
  const FakeKeyboardGrabs grabs;
  const FakeInputMonitoringAccess access;
  EXPECT_TRUE(isStandIn(&tray));
  EXPECT_TRUE(isStandIn(&grabs));
  EXPECT_TRUE(isStandIn(&access));
}

}  // namespace
}  // namespace orvane::platform
