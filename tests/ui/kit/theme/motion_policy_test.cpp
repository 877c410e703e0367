// The motion policy follows the desktop's animation setting through the settings portal, on
// a private bus of the test's own.
#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QTest>

#include "ui/kit/theme/motion_policy.h"

namespace orvane {
namespace {

// Ends waits that would otherwise hang; every wait ends on its condition.
constexpr int kGuardMs = 10000;

// A D-Bus daemon of this test alone.
class PrivateBus {
 public:
  // The daemon prints its address on standard output, and --nofork keeps it as the direct child
  // that the destructor can terminate. If it does not start or prints nothing in time, the
  // constructor returns early and address_ stays empty, which is what started() reports.
  PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(kGuardMs))
      return;
    // qWaitFor runs the event loop while it waits, so the daemon's output can arrive.
    if (!QTest::qWaitFor([this] { return daemon_.canReadLine(); }, kGuardMs))
      return;
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
  }
  ~PrivateBus() {
    // Qt keeps connections by name for the whole process. Dropping them lets the next test use the
    // same names, such as "client", on its own daemon.
    for (const QString& name : names_)
      QDBusConnection::disconnectFromBus(name);
    daemon_.terminate();
    daemon_.waitForFinished(kGuardMs);
  }

  bool started() const { return !address_.isEmpty(); }
  // The name is recorded so that the destructor can close the connection; use a different name for
  // each side of the bus.
  QDBusConnection connect(const QString& name) {
    names_.append(name);
    return QDBusConnection::connectToBus(address_, name);
  }

 private:
  QProcess daemon_;
  QString address_;
  QStringList names_;
};

// The desktop portal's settings interface, answering the one setting the policy reads.
class FakeSettingsPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

 public:
  // Read answers with the value at the time of the call; changing it sends no signal, so tests
  // emit SettingChanged themselves.
  bool animations = true;

 public slots:
  // QtDBus finds the slot by its name and argument types, so both belong to the interface and must
  // not be restyled.
  QDBusVariant Read(const QString& nameSpace, const QString& key) {
    if (nameSpace != QLatin1String(PortalMotionSource::kNamespace) ||
        key != QLatin1String(PortalMotionSource::kKey)) {
      // Once an error reply is sent, QtDBus does not send the return value, so the empty variant
      // below never reaches the caller.
      sendErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"),
                     QStringLiteral("no such setting"));
      return {};
    }
    // Read wraps the value in a second variant.
    return QDBusVariant(QVariant::fromValue(QDBusVariant(animations)));
  }

 signals:
  void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);
};

class MotionPolicyTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp skips the test body, so no test runs against a bus without an
  // address.
  void SetUp() override { ASSERT_TRUE(bus.started()) << "dbus-daemon did not start"; }

  void publishPortal() {
    portalSide = bus.connect(QStringLiteral("portal"));
    // The object is registered before the service name, so whoever sees the name can already call
    // Read.
    ASSERT_TRUE(portalSide.registerObject(
        QString::fromLatin1(PortalMotionSource::kPath), &portal,
        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    ASSERT_TRUE(portalSide.registerService(QString::fromLatin1(PortalMotionSource::kService)));
  }

  PrivateBus bus;
  FakeSettingsPortal portal;
  // QDBusConnection has no default constructor; this unconnected one holds the place until
  // publishPortal assigns the real one.
  QDBusConnection portalSide{QString()};
  MotionPolicy policy;
};

TEST_F(MotionPolicyTest, FollowsTheDesktopSettingAndItsChanges) {
  // False differs from the policy's starting state, so the check after the first read shows that
  // the value came from the portal.
  portal.animations = false;
  publishPortal();
  PortalMotionSource source(bus.connect(QStringLiteral("client")), policy);
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.initialReadFinished(); }, kGuardMs));
  EXPECT_FALSE(policy.animationsAllowed());

  emit portal.SettingChanged(QString::fromLatin1(PortalMotionSource::kNamespace),
                             QString::fromLatin1(PortalMotionSource::kKey), QDBusVariant(true));
  EXPECT_TRUE(QTest::qWaitFor([&] { return policy.animationsAllowed(); }, kGuardMs));

  // Other settings leave it alone; the next change of this one arrives after them.
  emit portal.SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                             QStringLiteral("gtk-theme"), QDBusVariant(false));
  emit portal.SettingChanged(QStringLiteral("org.other"),
                             QString::fromLatin1(PortalMotionSource::kKey), QDBusVariant(false));
  emit portal.SettingChanged(QString::fromLatin1(PortalMotionSource::kNamespace),
                             QString::fromLatin1(PortalMotionSource::kKey),
                             QDBusVariant(QStringLiteral("not a flag")));
  emit portal.SettingChanged(QString::fromLatin1(PortalMotionSource::kNamespace),
                             QString::fromLatin1(PortalMotionSource::kKey), QDBusVariant(false));
  int changes = 0;
  // Connecting after the emits still catches the change: the signals travel over the bus and reach
  // the policy only once qWaitFor runs the event loop.
  QObject::connect(&policy, &MotionPolicy::changed, [&] { ++changes; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return !policy.animationsAllowed(); }, kGuardMs));
  EXPECT_EQ(changes, 1);
}

TEST_F(MotionPolicyTest, WithoutAPortalAnimationsStayAllowed) {
  PortalMotionSource source(bus.connect(QStringLiteral("client")), policy);
  // Waiting for the failed read matters, since before it ends the policy would be allowed merely
  // because nothing had touched it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return source.initialReadFinished(); }, kGuardMs));
  EXPECT_TRUE(policy.animationsAllowed());
}

TEST_F(MotionPolicyTest, WithoutABusAnimationsStayAllowed) {
  PortalMotionSource source(QDBusConnection(QStringLiteral("never connected")), policy);
  // With no connection there is nothing to wait for, so the read counts as finished as soon as the
  // constructor returns.
  EXPECT_TRUE(source.initialReadFinished());
  EXPECT_TRUE(policy.animationsAllowed());
}

}  // namespace
}  // namespace orvane

#include "motion_policy_test.moc"
