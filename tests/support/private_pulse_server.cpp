#include "tests/support/private_pulse_server.h"

#include <QDir>
#include <QStandardPaths>

#include "tests/support/child_process.h"

namespace orvane::testing {

namespace {
// Hang guard for the daemon's start, not a timing assertion.
constexpr int kStartBoundMs = 20000;
}  // namespace

PrivatePulseServer::PrivatePulseServer(Options options) {
  const QString pulseaudio = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
  const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
  if (pulseaudio.isEmpty() || pactl.isEmpty()) {
    failure_ = QStringLiteral("pulseaudio or pactl is not installed");
    return;
  }
  if (!folder_.isValid()) {
    failure_ = QStringLiteral("no temporary folder: ") + folder_.errorString();
    return;
  }
  const QString base = folder_.path();
  const QString runtime = base + QStringLiteral("/run");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString socket = base + QStringLiteral("/native");

  QStringList arguments{QStringLiteral("--daemonize=no"),
                        QStringLiteral("--exit-idle-time=-1"),
                        QStringLiteral("--disallow-exit"),
                        QStringLiteral("--system=false"),
                        QStringLiteral("-n"),
                        QStringLiteral("--use-pid-file=false"),
                        QStringLiteral("--disable-shm=true"),
                        QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                                       "auth-anonymous=1")
                            .arg(socket),
                        QStringLiteral("--load=module-null-sink sink_name=%1").arg(kSinkName)};
  if (options.pipeSource) {
    pipePath_ = base + QStringLiteral("/source.fifo");
    arguments << QStringLiteral(
                     "--load=module-pipe-source source_name=%1 file=%2 format=s16le rate=16000 "
                     "channels=1")
                     .arg(QString::fromLatin1(kSourceName), pipePath_);
  }
  QProcessEnvironment daemonEnvironment = QProcessEnvironment::systemEnvironment();
  daemonEnvironment.insert(QStringLiteral("HOME"), base);
  daemonEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  daemonEnvironment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
  daemonEnvironment.insert(QStringLiteral("PULSE_STATE_PATH"), base + QStringLiteral("/state"));
  daemonEnvironment.remove(QStringLiteral("PULSE_SERVER"));
  // Off the session bus: a daemon there takes the one name "org.PulseAudio1", so a second
  // private daemon (or the developer's own server) would make it refuse to start.
  daemonEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  daemonEnvironment.remove(QStringLiteral("DISPLAY"));
  daemon_ = std::make_unique<QProcess>();
  daemon_->setProcessEnvironment(daemonEnvironment);
  daemon_->setStandardOutputFile(QProcess::nullDevice());
  daemon_->setStandardErrorFile(base + QStringLiteral("/daemon.log"));
  endWithTestProcess(*daemon_);
  daemon_->start(pulseaudio, arguments);
  if (!daemon_->waitForStarted(kStartBoundMs)) {
    failure_ = QStringLiteral("pulseaudio did not start: ") + daemon_->errorString();
    return;
  }
  const QByteArray address = "unix:" + socket.toUtf8();
  QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
  client.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(address));
  const bool ready = waitForReady(*daemon_, kStartBoundMs, [&] {
    return runCommand(pactl, {QStringLiteral("info")}, client).has_value();
  });
  if (!ready) {
    failure_ = QStringLiteral("pulseaudio did not answer (see %1/daemon.log)").arg(base);
    folder_.setAutoRemove(false);
    stopChild(daemon_);
    return;
  }
  // The default source would otherwise be whichever the server prefers; the tests need ours.
  if (options.pipeSource)
    runCommand(pactl, {QStringLiteral("set-default-source"), QString::fromLatin1(kSourceName)},
               client);
  runCommand(pactl, {QStringLiteral("set-default-sink"), QString::fromLatin1(kSinkName)}, client);
  if (qEnvironmentVariableIsSet("PULSE_SERVER"))
    previousServer_ = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", address);
  serverAddress_ = address;
}

PrivatePulseServer::~PrivatePulseServer() {
  if (running()) {
    if (previousServer_)
      qputenv("PULSE_SERVER", *previousServer_);
    else
      qunsetenv("PULSE_SERVER");
  }
  stopChild(daemon_);
}

QProcessEnvironment PrivatePulseServer::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(serverAddress_));
  return environment;
}

}  // namespace orvane::testing
