// The secure store through the engine's keychain plug-in: inside a private session bus with an
// unlocked gnome-keyring, and on a bus without any Secret Service.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QTemporaryDir>

#include "core/src/auth/keychain_items.h"
#include "core/src/ports/secure_store_exception.h"
#include "engine/plugins/keychain/keychain_plugin.h"
#include "engine/src/engine.h"
#include "tests/core/auth/session_fixture.h"
#include "tests/support/captured_log.h"
#include "tests/support/failure_of.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/required_service.h"
#include "ui/runtime/runtime_ports.h"

namespace orvane {
namespace {

using test::runTask;

// Runs the secure store end to end against the keychain plug-in, with a private session bus for
// each test. KeychainStore registers the plug-in on an engine and builds the store from that
// engine's application messenger, so a call travels from the store over the messenger to the
// plug-in and back. Two tests start a bus with a Secret Service; the third starts one without, and
// uses PrivateHome to show that no file is written instead. The bus is declared first in each
// test, so it is up before the plug-in is registered and outlives the engine.
const QString kService = QStringLiteral("com.dravik.orvane.test");

// Points this process's home and XDG folders at a temporary folder while it lives, so a test
// can see whatever the store writes there.
class PrivateHome {
 public:
  // Saves the old values in the order of kVariables, because the destructor pairs them by index.
  // An unset variable is kept as nullopt, which stays distinct from one that is set but empty.
  PrivateHome() {
    for (const char* name : kVariables) {
      previous_.push_back(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name))
                                                          : std::nullopt);
      // Each variable gets its own path named after it, such as <folder>/HOME. The path is only
      // set here; no directory is created for it.
      qputenv(name, (folder_.path() + u'/' + QLatin1String(name)).toLocal8Bit());
    }
  }
  // The body runs before folder_ is destroyed, so the environment no longer points into the folder
  // when QTemporaryDir removes it.
  ~PrivateHome() {
    for (size_t i = 0; i < std::size(kVariables); ++i) {
      if (previous_[i])
        qputenv(kVariables[i], *previous_[i]);
      else
        qunsetenv(kVariables[i]);
    }
  }
  // Every file below the folder.
  QStringList files() const {
    QStringList found;
    // Without QDir::Hidden a dot file would be missed, and a check for an empty list would pass
    // although something was written.
    QDirIterator it(folder_.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
      found << it.next();
    return found;
  }

 private:
  static constexpr const char* kVariables[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                                               "XDG_CACHE_HOME", "XDG_STATE_HOME"};
  QTemporaryDir folder_;
  std::vector<std::optional<QByteArray>> previous_;
};

// The store as the running application builds it, over a registered keychain plug-in.
struct KeychainStore {
  KeychainStore() {
    orvaneKeychainRegister(&engine);
    store = RuntimePorts::standard().secureStore(engine.applicationMessenger(), kService);
  }
  // Declared before the store, so the store is destroyed first, while the messenger it was built
  // with still exists.
  engine::Engine engine;
  std::unique_ptr<SecureStore> store;
};

TEST(SecureStorageStoreKeychain, WritesReadsOverwritesAndDeletesInTheSecretService) {
  testing::PrivateSessionBus bus(testing::PrivateSessionBus::Options{.secretService = true});
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  KeychainStore keychain;
  SecureStore& store = *keychain.store;
  test::CapturedLog log(LogLevel::fine);

  EXPECT_EQ(runTask(store.read(QStringLiteral("never-written"))), std::nullopt);
  runTask(store.write(QStringLiteral("token"), QStringLiteral("first-secret")));
  EXPECT_EQ(runTask(store.read(QStringLiteral("token"))), QStringLiteral("first-secret"));
  runTask(store.write(QStringLiteral("token"), QStringLiteral("second-secret")));
  EXPECT_EQ(runTask(store.read(QStringLiteral("token"))), QStringLiteral("second-secret"));
  runTask(store.remove(QStringLiteral("token")));
  EXPECT_EQ(runTask(store.read(QStringLiteral("token"))), std::nullopt);
  runTask(store.remove(QStringLiteral("token")));  // deleting a missing key is no failure
  // Both written values contain "secret" and neither key does, so one search covers the two of
  // them.
  EXPECT_FALSE(log.lines().join(u'\n').contains(QStringLiteral("secret")));
}

TEST(SecureStorageStoreKeychain, TheSessionManagerRestoresASignedInSessionFromIt) {
  testing::PrivateSessionBus bus(testing::PrivateSessionBus::Options{.secretService = true});
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  KeychainStore keychain;
  // Both items must be in the keychain before restoreIfPossible runs. The service answers the
  // refresh with ref-2, so the read at the end can tell a rotated token from the seeded ref-0.
  runTask(keychain.store->write(keychain_items::kRefreshToken, QStringLiteral("ref-0")));
  runTask(keychain.store->write(keychain_items::kDeviceCredential, QStringLiteral("dev-0")));

  test::LoopbackService service;
  service.respondJson("POST", test::kRefreshPath, 200, test::sessionJson("acc-2", "ref-2"));
  service.respondJson("GET", test::kConsentsPath, 200, R"({"items": []})");
  test::FakeScheduler scheduler;
  test::FakeClock clock{scheduler};
  ApiClient client{QStringLiteral("3.1.0"), ClientApiConfig(service.baseUrl()), scheduler};
  MemorySettingsStore settings;
  test::FakeSystemInfo system;
  SessionManager manager(client, clock, scheduler, *keychain.store, settings, system,
                         [] { return QStringLiteral("00000000-0000-4000-8000-000000000001"); });
  runTask(manager.restoreIfPossible());
  EXPECT_TRUE(manager.isSignedIn());
  // The rotated refresh token went back into the keychain.
  EXPECT_EQ(runTask(keychain.store->read(keychain_items::kRefreshToken)), QStringLiteral("ref-2"));
  manager.dispose();
}

TEST(SecureStorageStoreKeychain, WithoutASecretServiceEveryCallFailsWithAHintAndWritesNoFile) {
  testing::PrivateSessionBus bus;  // a session bus without any keyring
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  // Set up before the plug-in and the store, so that anything they write by way of these variables
  // lands in the folder.
  PrivateHome home;
  KeychainStore keychain;
  SecureStore& store = *keychain.store;

  const auto reading = test::failureOf<SecureStoreException>(store.read(QStringLiteral("k")));
  const auto writing = test::failureOf<SecureStoreException>(
      store.write(QStringLiteral("k"), QStringLiteral("plain-secret")));
  const auto deleting = test::failureOf<SecureStoreException>(store.remove(QStringLiteral("k")));
  for (const auto& [failure, operation] :
       {std::pair{reading, "read"}, std::pair{writing, "write"}, std::pair{deleting, "delete"}}) {
    ASSERT_TRUE(failure) << operation;
    // The expected prefix stops at the opening bracket: some hint has to follow, but which one is
    // left open. A remove is reported under the word "delete".
    EXPECT_TRUE(failure->message().startsWith(QStringLiteral("secure storage ") +
                                              QLatin1String(operation) +
                                              QStringLiteral(" failed for \"k\" (")))
        << failure->message().toStdString();
  }
  EXPECT_EQ(home.files(), QStringList());
}

}  // namespace
}  // namespace orvane
