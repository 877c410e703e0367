/*
 * Runs a PulseAudio daemon on a socket in a temporary folder and points PULSE_SERVER at it. The
 * constructor checks the tools, then works out the program, arguments and environment once and
 * stores them. launch() starts the daemon from these stored values and waits until it is ready,
 * which lets restart() bring up the same server again. A failure during construction leaves a
 * reason in failure_ and serverAddress_ empty, and the destructor uses that address to tell
 * whether the variable has to be put back.
 */
#include "tests/support/private_pulse_server.h"

#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "tests/support/child_process.h"

namespace orvane::testing {

namespace {
// Hang guard for the daemon's start, not a timing assertion.
constexpr int kStartBoundMs = 20000;
// The user and group "nobody".
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;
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
  const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
  // Running a child as another user takes root, and setpriv is the tool that does it, so both are
  // checked before anything is started.
  if (options.otherUser && (::geteuid() != 0 || setpriv.isEmpty())) {
    failure_ = QStringLiteral("a sound server of another user needs root and setpriv");
    return;
  }
  const QString base = folder_.path();
  const QString runtime = base + QStringLiteral("/run");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString socket = base + QStringLiteral("/native");

  // -n skips the default startup script, so the daemon loads the modules named here instead.
  // auth-anonymous=1 lets clients in without a check; 0 leaves PulseAudio's own check in force,
  // which turns this process away when the daemon runs as another user.
  QStringList arguments{
      QStringLiteral("--daemonize=no"),
      QStringLiteral("--exit-idle-time=-1"),
      QStringLiteral("--disallow-exit"),
      QStringLiteral("--system=false"),
      QStringLiteral("-n"),
      QStringLiteral("--use-pid-file=false"),
      QStringLiteral("--disable-shm=true"),
      QStringLiteral("--load=module-native-protocol-unix socket=%1 "
                     "auth-anonymous=%2")
          .arg(socket, options.otherUser ? QStringLiteral("0") : QStringLiteral("1")),
      QStringLiteral("--load=module-null-sink sink_name=%1").arg(kSinkName)};
  if (options.pipeSource) {
    pipePath_ = base + QStringLiteral("/source.fifo");
    arguments << QStringLiteral(
                     "--load=module-pipe-source source_name=%1 file=%2 format=s16le rate=16000 "
                     "channels=1")
                     .arg(QString::fromLatin1(kSourceName), pipePath_);
  }
  QProcessEnvironment daemonEnvironment = QProcessEnvironment::systemEnvironment();
  // HOME and the runtime and state paths move into the temporary folder, which keeps the daemon's
  // files apart from those of the user's own server.
  daemonEnvironment.insert(QStringLiteral("HOME"), base);
  daemonEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  daemonEnvironment.insert(QStringLiteral("PULSE_RUNTIME_PATH"), runtime);
  daemonEnvironment.insert(QStringLiteral("PULSE_STATE_PATH"), base + QStringLiteral("/state"));
  daemonEnvironment.remove(QStringLiteral("PULSE_SERVER"));
  // Off the session bus: a daemon there takes the one name "org.PulseAudio1", so a second
  // private daemon (or the developer's own server) would make it refuse to start.
  daemonEnvironment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  daemonEnvironment.remove(QStringLiteral("DISPLAY"));
  socket_ = socket;
  options_ = options;
  daemonEnvironment_ = daemonEnvironment;
  if (options.otherUser) {
    // QTemporaryDir makes its folder for the owner alone, and the runtime folder was narrowed the
    // same way, so the other user could not create the socket without owning them.
    for (const QString& folder : {base, runtime}) {
      if (::chown(QFile::encodeName(folder).constData(), kOtherUser, kOtherGroup) != 0) {
        failure_ = QStringLiteral("the folder could not be given to the other user");
        return;
      }
    }
    // Each prepend goes in front of the one before, so the command is built backwards. It ends up
    // as setpriv --reuid=65534 --regid=65534 --clear-groups pulseaudio --daemonize=no and so on.
    arguments.prepend(pulseaudio);
    arguments.prepend(QStringLiteral("--clear-groups"));
    arguments.prepend(QStringLiteral("--regid=%1").arg(kOtherGroup));
    arguments.prepend(QStringLiteral("--reuid=%1").arg(kOtherUser));
    program_ = setpriv;
  } else {
    program_ = pulseaudio;
  }
  arguments_ = arguments;
  // The variable is saved and replaced only after a successful start, so a failed one leaves the
  // process environment as it was.
  if (!launch())
    return;
  if (qEnvironmentVariableIsSet("PULSE_SERVER"))
    previousServer_ = qgetenv("PULSE_SERVER");
  qputenv("PULSE_SERVER", serverAddress_);
}

bool PrivatePulseServer::restart() {
  // program_ is still empty when the constructor gave up before choosing a command, so there is
  // nothing to start again.
  if (program_.isEmpty())
    return false;
  stopChild(daemon_);  // reaps a daemon that was killed
  // A killed daemon leaves its pipe source's FIFO behind, which the module refuses to reuse.
  if (!pipePath_.isEmpty())
    QFile::remove(pipePath_);
  return launch();
}

bool PrivatePulseServer::launch() {
  const QString base = folder_.path();
  daemon_ = std::make_unique<QProcess>();
  daemon_->setProcessEnvironment(daemonEnvironment_);
  daemon_->setStandardOutputFile(QProcess::nullDevice());
  // Appending keeps the first daemon's messages when restart() starts another.
  daemon_->setStandardErrorFile(base + QStringLiteral("/daemon.log"), QIODevice::Append);
  endWithTestProcess(*daemon_);
  daemon_->start(program_, arguments_);
  if (!daemon_->waitForStarted(kStartBoundMs)) {
    failure_ = QStringLiteral("pulseaudio did not start: ") + daemon_->errorString();
    return false;
  }
  const QByteArray address = "unix:" + socket_.toUtf8();
  QProcessEnvironment client = QProcessEnvironment::systemEnvironment();
  client.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(address));
  const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
  // A server that refuses this process is ready once it listens.
  const bool ready = waitForReady(*daemon_, kStartBoundMs, [&] {
    return options_.otherUser ? QFileInfo::exists(socket_)
                              : runCommand(pactl, {QStringLiteral("info")}, client).has_value();
  });
  if (!ready) {
    failure_ = QStringLiteral("pulseaudio did not answer (see %1/daemon.log)").arg(base);
    // The message names daemon.log, so the folder has to outlive this object.
    folder_.setAutoRemove(false);
    stopChild(daemon_);
    return false;
  }
  // The default source would otherwise be whichever the server prefers; the tests need ours.
  if (options_.pipeSource && !options_.otherUser)
    runCommand(pactl, {QStringLiteral("set-default-source"), QString::fromLatin1(kSourceName)},
               client);
  // Both defaults are left alone for the other user's daemon, as pactl would be refused there.
  if (!options_.otherUser)
    runCommand(pactl, {QStringLiteral("set-default-sink"), QString::fromLatin1(kSinkName)}, client);
  serverAddress_ = address;
  return true;
}

PrivatePulseServer::~PrivatePulseServer() {
  if (running()) {
    if (previousServer_)
      qputenv("PULSE_SERVER", *previousServer_);
    else
      qunsetenv("PULSE_SERVER");
  }
  // The daemon is stopped here, before the members are destroyed and folder_ removes the socket
  // and runtime folder.
  stopChild(daemon_);
}

std::optional<QByteArray> PrivatePulseServer::pactl(const QStringList& arguments) const {
  return runCommand(QStringLiteral("pactl"), arguments, environment());
}

QProcessEnvironment PrivatePulseServer::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("PULSE_SERVER"), QString::fromUtf8(serverAddress_));
  return environment;
}

}  // namespace orvane::testing
