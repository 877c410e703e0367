/*
 * Checks the test helpers that run a private PulseAudio server and a private session bus, by
 * talking to them through ordinary command-line clients. Each helper points the process
 * environment at its own service while it lives, and also hands out an environment for child
 * processes. Both tests ask ORVANE_REQUIRE_SERVICE whether the service is running before they rely
 * on it.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QStandardPaths>

#include "tests/support/child_process.h"
#include "tests/support/private_pulse_server.h"
#include "tests/support/private_session_bus.h"
#include "tests/support/required_service.h"

namespace orvane::testing {
namespace {

// Returns an empty path when the program is not found; for secret-tool the waitForStarted check
// then fails.
QString tool(const char* name) {
  return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

TEST(PrivatePulseServer, ServesOurSinkAndPipeSourceAsDefaultsAndRestoresTheEnvironment) {
  // A recognisable value set beforehand shows that the guard puts the old address back rather than
  // just removing its own.
  qputenv("PULSE_SERVER", "unix:/nonexistent/user-server");
  {
    // Kept in an inner block so that its destructor has run before the restored variable is
    // checked.
    PrivatePulseServer pulse(PrivatePulseServer::Options{.pipeSource = true});
    ORVANE_REQUIRE_SERVICE(pulse.running(), pulse.failure().toStdString());
    EXPECT_EQ(qgetenv("PULSE_SERVER"), pulse.serverAddress());
    const auto info = runCommand(tool("pactl"), {QStringLiteral("info")}, pulse.environment());
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->contains(QByteArray("Default Sink: ") + PrivatePulseServer::kSinkName));
    EXPECT_TRUE(info->contains(QByteArray("Default Source: ") + PrivatePulseServer::kSourceName));
    EXPECT_TRUE(QFileInfo(pulse.pipeSourcePath()).exists());
  }
  EXPECT_EQ(qgetenv("PULSE_SERVER"), "unix:/nonexistent/user-server");
  // The variable belongs to the whole process, so it is removed here to keep the made-up address
  // from later tests.
  qunsetenv("PULSE_SERVER");
}

TEST(PrivateSessionBus, ItsSecretServiceKeepsASecretInsideTheGuardsFolder) {
  PrivateSessionBus bus(PrivateSessionBus::Options{.secretService = true});
  ORVANE_REQUIRE_SERVICE(bus.running(), bus.failure().toStdString());
  EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), bus.address());

  QProcess store;
  store.setProcessEnvironment(bus.environment());
  store.start(tool("secret-tool"),
              {QStringLiteral("store"), QStringLiteral("--label=probe"), QStringLiteral("service"),
               QStringLiteral("orvane-test"), QStringLiteral("account"), QStringLiteral("probe")});
  ASSERT_TRUE(store.waitForStarted());
  store.write("s3cret");
  // secret-tool reads the secret from standard input up to its end; with the channel left open it
  // would keep waiting and the wait below would time out.
  store.closeWriteChannel();
  ASSERT_TRUE(store.waitForFinished());
  ASSERT_EQ(store.exitCode(), 0) << store.readAllStandardError().constData();

  // The lookup has to name the same service and account attributes as the store, because they are
  // what identifies the entry.
  const auto lookup = runCommand(
      tool("secret-tool"),
      {QStringLiteral("lookup"), QStringLiteral("service"), QStringLiteral("orvane-test"),
       QStringLiteral("account"), QStringLiteral("probe")},
      bus.environment());
  ASSERT_TRUE(lookup.has_value());
  EXPECT_EQ(*lookup, "s3cret");
  // Shows that the keyring file was written below the guard's own folder, which the lookup alone
  // could not prove.
  EXPECT_TRUE(QFileInfo::exists(bus.folder() + QStringLiteral("/data/keyrings/login.keyring")));
}

}  // namespace
}  // namespace orvane::testing
