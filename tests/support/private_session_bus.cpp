/*
 * Starts a private dbus-daemon from a configuration it writes itself, then on request
 * gnome-keyring and the prompter that shows its dialogs, and lets a test answer the dialog by
 * sending keys. Each process is polled over the bus until it is ready before the next one starts,
 * as the later ones need the earlier. The first failure fills failure_ and ends the constructor.
 * DBUS_SESSION_BUS_ADDRESS and address_ are set last, so a failed start leaves the process
 * environment untouched, and the destructor restores the variable only when address_ is set.
 */
#include "tests/support/private_session_bus.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "tests/support/child_process.h"

namespace orvane::testing {

namespace {

// Hang guard for starting the services, not a timing assertion.
constexpr int kStartBoundMs = 20000;
// gnome-keyring creates and unlocks the login keyring with this password on first use.
constexpr const char* kKeyringPassword = "orvane-test";

// Asks the bus itself, through its NameHasOwner method, whether some process holds `name`. The
// service is not contacted, so this can be polled before it exists. A failed dbus-send counts as
// no; a true answer is printed as "boolean true".
bool nameHasOwner(const QString& dbusSend, const QProcessEnvironment& environment,
                  const QString& name) {
  const auto reply = runCommand(
      dbusSend,
      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
       QStringLiteral("--dest=org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
       QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("string:") + name},
      environment);
  return reply && reply->contains("boolean true");
}

// Reads the Collections property of the Secret Service and looks for the object path of the login
// keyring. This is a stronger sign than an owned name, since it also shows that the keyring has
// been made. It is false while the service does not answer.
bool loginCollectionExists(const QString& dbusSend, const QProcessEnvironment& environment) {
  const auto reply = runCommand(
      dbusSend,
      {QStringLiteral("--session"), QStringLiteral("--print-reply"),
       QStringLiteral("--dest=org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
       QStringLiteral("org.freedesktop.DBus.Properties.Get"),
       QStringLiteral("string:org.freedesktop.Secret.Service"),
       QStringLiteral("string:Collections")},
      environment);
  return reply && reply->contains("/collection/login");
}

// A session bus that starts no service on demand: only what the guard starts itself owns a
// name. With the system's service files the bus would start a keyring of the user's own (or a
// second one racing ours) the first time anything asks for the Secret Service.
QByteArray busConfig(const QByteArray& address) {
  // No servicedir element is listed, which is what keeps the bus from starting services. The
  // policy lets a client own any name and send to any other, so the keyring and the prompter can
  // register without rules of their own.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n  <type>session</type>\n  <listen>" +
         address +
         "</listen>\n"
         "  <policy context=\"default\">\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow eavesdrop=\"true\"/>\n"
         "    <allow own=\"*\"/>\n"
         "  </policy>\n</busconfig>\n";
}

}  // namespace

PrivateSessionBus::PrivateSessionBus(Options options) {
  const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
  const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  if (daemon.isEmpty() || dbusSend.isEmpty()) {
    failure_ = QStringLiteral("dbus-daemon or dbus-send is not installed");
    return;
  }
  if (!folder_.isValid()) {
    failure_ = QStringLiteral("no temporary folder: ") + folder_.errorString();
    return;
  }
  const QByteArray address = "unix:path=" + (folder_.path() + QStringLiteral("/bus")).toUtf8();
  const QString configPath = folder_.path() + QStringLiteral("/session.conf");
  QFile config(configPath);
  if (!config.open(QIODevice::WriteOnly) || config.write(busConfig(address)) < 0) {
    failure_ = QStringLiteral("cannot write the bus configuration: ") + config.errorString();
    return;
  }
  config.close();
  bus_ = std::make_unique<QProcess>();
  bus_->setStandardOutputFile(QProcess::nullDevice());
  bus_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  endWithTestProcess(*bus_);
  // --nofork keeps the daemon as the direct child, so bus_ refers to the process that serves the
  // bus and stopChild ends the right one.
  bus_->start(daemon, {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                       QStringLiteral("--nopidfile")});
  if (!bus_->waitForStarted(kStartBoundMs)) {
    failure_ = QStringLiteral("dbus-daemon did not start: ") + bus_->errorString();
    return;
  }
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
  // A started process may not listen yet. The bus owns org.freedesktop.DBus itself, so the first
  // reply that gets through is already a yes.
  if (!waitForReady(*bus_, kStartBoundMs, [&] {
        return nameHasOwner(dbusSend, environment, QStringLiteral("org.freedesktop.DBus"));
      })) {
    failure_ = QStringLiteral("the private session bus did not answer");
    stopChild(bus_);
    return;
  }
  // keyringPrompts brings up the Secret Service even when secretService is false. On failure the
  // processes are stopped in the reverse of their starting order.
  if ((options.secretService || options.keyringPrompts) &&
      !startSecretService(environment, options.keyringPrompts)) {
    stopChild(prompter_);
    stopChild(keyring_);
    stopChild(bus_);
    return;
  }
  if (qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"))
    previousAddress_ = qgetenv("DBUS_SESSION_BUS_ADDRESS");
  qputenv("DBUS_SESSION_BUS_ADDRESS", address);
  address_ = address;
}

// Without prompts the keyring gets a password on standard input, and the login keyring exists when
// this returns true. With prompts it starts with no keyring, and the prompter is started as well.
// On false, failure_ holds the reason and the caller stops the processes.
bool PrivateSessionBus::startSecretService(const QProcessEnvironment& busEnvironment,
                                           bool prompts) {
  const QString keyring = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
  const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  if (keyring.isEmpty()) {
    failure_ = QStringLiteral("gnome-keyring-daemon is not installed");
    return false;
  }
  const QString base = folder_.path();
  const QString runtime = base + QStringLiteral("/run");
  QDir().mkpath(runtime);
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  QProcessEnvironment environment = busEnvironment;
  // The keyring finds its files through these variables, so they have to point below the temporary
  // folder; otherwise it would open the user's own keyrings.
  environment.insert(QStringLiteral("HOME"), base);
  environment.insert(QStringLiteral("XDG_DATA_HOME"), base + QStringLiteral("/data"));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  keyring_ = std::make_unique<QProcess>();
  keyring_->setProcessEnvironment(environment);
  keyring_->setStandardOutputFile(QProcess::nullDevice());
  keyring_->setStandardErrorFile(base + QStringLiteral("/keyring.log"));
  QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--components=secrets")};
  if (!prompts)
    arguments << QStringLiteral("--unlock");
  endWithTestProcess(*keyring_);
  keyring_->start(keyring, arguments);
  if (!keyring_->waitForStarted(kStartBoundMs)) {
    failure_ = QStringLiteral("gnome-keyring-daemon did not start: ") + keyring_->errorString();
    return false;
  }
  if (prompts) {
    // No keyring yet: it is made, behind a prompt, when the first secret arrives.
    keyring_->closeWriteChannel();
    // Only the name is awaited here: the login collection does not exist yet in this mode, so
    // waiting for it would run into the time limit.
    if (!waitForReady(*keyring_, kStartBoundMs, [&] {
          return nameHasOwner(dbusSend, busEnvironment, QStringLiteral("org.freedesktop.secrets"));
        })) {
      failure_ =
          QStringLiteral("the Secret Service did not come up (see %1/keyring.log)").arg(base);
      folder_.setAutoRemove(false);
      return false;
    }
    // Passes on the keyring's environment, so the prompter joins the same private bus and uses the
    // same folders.
    return startPrompter(environment);
  }
  // --unlock reads the password until the end of its input.
  // Written out here: the guard waits without an event loop, which would otherwise never send it.
  keyring_->write(kKeyringPassword);
  keyring_->waitForBytesWritten(kStartBoundMs);
  keyring_->closeWriteChannel();
  if (!waitForReady(*keyring_, kStartBoundMs,
                    [&] { return loginCollectionExists(dbusSend, busEnvironment); })) {
    failure_ = QStringLiteral("the Secret Service did not come up (see %1/keyring.log)").arg(base);
    folder_.setAutoRemove(false);
    return false;
  }
  return true;
}

bool PrivateSessionBus::startPrompter(const QProcessEnvironment& keyringEnvironment) {
  const QString prompter = QStringLiteral("/usr/libexec/gcr-prompter");
  const QString dbusSend = QStandardPaths::findExecutable(QStringLiteral("dbus-send"));
  if (!QFileInfo(prompter).isExecutable()) {
    failure_ = QStringLiteral("gcr-prompter (package gcr) is not installed");
    return false;
  }
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    failure_ = QStringLiteral("the keyring's prompter needs an X display");
    return false;
  }
  QProcessEnvironment environment = keyringEnvironment;
  environment.insert(QStringLiteral("DISPLAY"), qEnvironmentVariable("DISPLAY"));
  environment.insert(QStringLiteral("GCR_PERSIST"), QStringLiteral("1"));  // no idle exit
  prompter_ = std::make_unique<QProcess>();
  prompter_->setProcessEnvironment(environment);
  prompter_->setStandardOutputFile(QProcess::nullDevice());
  prompter_->setStandardErrorFile(folder_.path() + QStringLiteral("/prompter.log"));
  endWithTestProcess(*prompter_);
  prompter_->start(prompter, {});
  // The keyring reaches its prompter by this bus name, and the bus starts nothing on demand, so a
  // prompt could not appear before the name is owned.
  if (!prompter_->waitForStarted(kStartBoundMs) || !waitForReady(*prompter_, kStartBoundMs, [&] {
        return nameHasOwner(dbusSend, environment,
                            QStringLiteral("org.gnome.keyring.SystemPrompter"));
      })) {
    failure_ =
        QStringLiteral("gcr-prompter did not come up (see %1/prompter.log)").arg(folder_.path());
    folder_.setAutoRemove(false);
    return false;
  }
  return true;
}

namespace {

// The prompter's dialog: its visible window (the prompter also keeps an unmapped leader).
std::optional<QByteArray> promptWindow() {
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  if (xdotool.isEmpty())
    return std::nullopt;
  const auto found = runCommand(xdotool,
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--class"), QStringLiteral("gcr-prompter")},
                                QProcessEnvironment::systemEnvironment());
  if (!found || found->trimmed().isEmpty())
    return std::nullopt;
  // xdotool prints one window id per line. The trim removes the final line break, which would
  // otherwise make the last piece empty: with 41 and 57 on two lines the result is "57".
  return found->trimmed().split('\n').last();
}

}  // namespace

bool PrivateSessionBus::keyringPromptShown() const {
  return promptWindow().has_value();
}

bool PrivateSessionBus::answerNewKeyringPrompt(const QByteArray& password) const {
  const std::optional<QByteArray> window = promptWindow();
  if (!window)
    return false;
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  const QString text = QString::fromUtf8(password);
  // The keys go where the keyboard focus is, as a person's typing does: first the prompt must
  // be the active window.
  const bool active = waitForReady(*bus_, kStartBoundMs, [&] {
    // Activation is asked for again on each poll, since the window manager may not have acted on
    // the last request. Both xdotool commands print window ids as decimal text, so the strings can
    // be compared directly.
    runCommand(
        xdotool,
        {QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::fromLatin1(*window)},
        environment);
    const auto focused = runCommand(xdotool, {QStringLiteral("getactivewindow")}, environment);
    return focused && focused->trimmed() == *window;
  });
  if (!active)
    return false;
  // The password goes into the first field, Tab moves to the confirmation, the same text goes in
  // again and Return accepts. The delay is 20 milliseconds between keys. If a step fails, the rest
  // are skipped and what was typed stays in the dialog.
  for (const QStringList& step :
       {QStringList{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text},
        QStringList{QStringLiteral("key"), QStringLiteral("Tab")},
        QStringList{QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text},
        QStringList{QStringLiteral("key"), QStringLiteral("Return")}}) {
    if (!runCommand(xdotool, step, environment))
      return false;
  }
  return true;
}

// Puts the variable back first, then stops the clients before the bus they talk to. folder_ is a
// member, so it is destroyed only after this body has run.
PrivateSessionBus::~PrivateSessionBus() {
  if (running()) {
    if (previousAddress_)
      qputenv("DBUS_SESSION_BUS_ADDRESS", *previousAddress_);
    else
      qunsetenv("DBUS_SESSION_BUS_ADDRESS");
  }
  stopChild(prompter_);
  stopChild(keyring_);
  stopChild(bus_);
}

QProcessEnvironment PrivateSessionBus::environment() const {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address_));
  return environment;
}

}  // namespace orvane::testing
