/*
 * Starts the AT-SPI launcher on a given session bus, connects to the accessibility bus it reports
 * and reads the objects that a process publishes there. The constructor ends either with a named
 * connection or with a reason in `failure_`. The walking queries find the process's bus names by
 * its pid and go through the object trees from each root, while `read` goes straight to one
 * object. Each fact is a separate blocking D-Bus call and nothing is cached, so a tree that
 * changes during a query can give a mixed picture.
 */
#include "tests/support/dbus/accessibility_bus.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUuid>
#include <functional>

#include "tests/support/child_process.h"

namespace orvane::testing {

namespace {

// Hang guard for starting the launcher, not a timing assertion.
constexpr int kStartBoundMs = 20000;
constexpr int kPollMs = 50;
// A guard against a cycle in a published tree.
constexpr int kMaxObjects = 20000;

const QString kLauncher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kRootPath = QStringLiteral("/org/a11y/atspi/accessible/root");

// Both parts are needed: an object path is unique only within one bus name.
struct ObjectRef {
  QString service;
  QString path;
};

// A failed call gives an empty list, so an object that vanished during a walk looks like a leaf
// and the walk goes on.
QList<ObjectRef> children(const QDBusConnection& bus, const ObjectRef& object) {
  const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
      object.service, object.path, kAccessible, QStringLiteral("GetChildren")));
  QList<ObjectRef> out;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return out;
  const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    ObjectRef child;
    QDBusObjectPath path;
    list.beginStructure();
    // The child brings its own bus name, which need not be its parent's.
    list >> child.service >> path;
    list.endStructure();
    child.path = path.path();
    out.append(child);
  }
  list.endArray();
  return out;
}

// One property of the object's Accessible interface, as text.
QString property(const QDBusConnection& bus, const ObjectRef& object, const QString& which) {
  QDBusMessage get = QDBusMessage::createMethodCall(
      object.service, object.path, QStringLiteral("org.freedesktop.DBus.Properties"),
      QStringLiteral("Get"));
  get << kAccessible << which;
  const QDBusMessage reply = bus.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return {};
  // Properties.Get wraps the value in a D-Bus variant, which has to be opened before the text can
  // be read.
  return reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
}

QString name(const QDBusConnection& bus, const ObjectRef& object) {
  return property(bus, object, QStringLiteral("Name"));
}

// The object's states, two words of bits (AT-SPI's StateType).
QList<quint32> states(const QDBusConnection& bus, const ObjectRef& object) {
  // An empty list means that the call failed; `read` relies on this to tell a gone object.
  const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
      object.service, object.path, kAccessible, QStringLiteral("GetState")));
  QList<quint32> words;
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return words;
  const QDBusArgument list = reply.arguments().constFirst().value<QDBusArgument>();
  list.beginArray();
  while (!list.atEnd()) {
    quint32 word = 0;
    list >> word;
    words.append(word);
  }
  list.endArray();
  return words;
}

// State 25 is bit 25 of word 0; state 40 would be bit 8 of word 1. A word that is not there counts
// as unset, so an object without an answer has no state at all.
bool hasState(const QList<quint32>& words, int state) {
  const int word = state / 32;
  return word < words.size() && (words[word] & (1u << (state % 32))) != 0;
}

// A failed call gives a null rectangle, which is empty, so showingExtents drops it.
QRect screenExtents(const QDBusConnection& bus, const ObjectRef& object) {
  QDBusMessage get = QDBusMessage::createMethodCall(object.service, object.path,
                                                    QStringLiteral("org.a11y.atspi.Component"),
                                                    QStringLiteral("GetExtents"));
  // D-Bus arguments are typed: a plain int would be sent as a signed value and not match the
  // method's signature.
  get << quint32(0);  // screen coordinates
  const QDBusMessage reply = bus.call(get);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
    return {};
  const QDBusArgument box = reply.arguments().constFirst().value<QDBusArgument>();
  int x = 0, y = 0, width = 0, height = 0;
  box.beginStructure();
  box >> x >> y >> width >> height;
  box.endStructure();
  return QRect(x, y, width, height);
}

// The bus names under which the process `pid` publishes its objects.
QStringList servicesOf(const QDBusConnection& bus, qint64 pid) {
  QStringList out;
  for (const QString& service : bus.interface()->registeredServiceNames().value()) {
    // Only unique names (":1.5") are taken. A process that also owns a well-known name would
    // otherwise be listed twice and its objects visited twice.
    if (service.startsWith(u':') && bus.interface()->servicePid(service).value() == pid)
      out.append(service);
  }
  return out;
}

// Every object that the process `pid` publishes, each once, in tree order.
void visitObjects(const QDBusConnection& bus, qint64 pid,
                  const std::function<void(const ObjectRef&)>& visit) {
  for (const QString& service : servicesOf(bus, pid)) {
    // Taken from the front and extended at the back, so the walk is breadth first: objects near
    // the root come before deeper ones. `seen` and its limit start anew for each bus name.
    QList<ObjectRef> pending{{service, kRootPath}};
    QSet<QString> seen;
    while (!pending.isEmpty() && seen.size() < kMaxObjects) {
      const ObjectRef object = pending.takeFirst();
      if (seen.contains(object.service + object.path))
        continue;
      seen.insert(object.service + object.path);
      visit(object);
      pending.append(children(bus, object));
    }
  }
}

// AT-SPI's StateType numbers.
constexpr int kStateEnabled = 8;
constexpr int kStateShowing = 25;

}  // namespace

// Each failing way out sets `failure_`, leaves `address_` empty and stops the launcher if it was
// started.
AccessibilityBus::AccessibilityBus(const QProcessEnvironment& session) {
  if (!QFileInfo(kLauncher).isExecutable()) {
    failure_ = QStringLiteral("at-spi-bus-launcher is not installed (at-spi2-core)");
    return;
  }
  const QString sessionAddress = session.value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
  // Qt keeps connections by name for the whole process, and connecting under a used name returns
  // the old connection. The UUID keeps several instances apart.
  const QString sessionName =
      QStringLiteral("orvane-a11y-session-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QDBusConnection sessionBus = QDBusConnection::connectToBus(sessionAddress, sessionName);
  if (!sessionBus.isConnected()) {
    failure_ = QStringLiteral("the session bus cannot be reached: ") + sessionAddress;
    QDBusConnection::disconnectFromBus(sessionName);
    return;
  }
  launcher_ = std::make_unique<QProcess>();
  launcher_->setProcessEnvironment(session);
  launcher_->setStandardOutputFile(QProcess::nullDevice());
  launcher_->setStandardErrorFile(QProcess::nullDevice());
  launcher_->start(kLauncher, {QStringLiteral("--launch-immediately")});
  QDeadlineTimer deadline(kStartBoundMs);
  // The launcher needs time to claim its name on the session bus, so an error or an empty address
  // only means asking again after the pause.
  while (launcher_->state() != QProcess::NotRunning && !deadline.hasExpired()) {
    const QDBusMessage reply = sessionBus.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
        QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
        !reply.arguments().constFirst().toString().isEmpty()) {
      address_ = reply.arguments().constFirst().toString();
      break;
    }
    QThread::msleep(kPollMs);
  }
  // The session bus served only to learn the address, so its connection goes whether or not one
  // was found.
  QDBusConnection::disconnectFromBus(sessionName);
  if (address_.isEmpty()) {
    failure_ = QStringLiteral("at-spi-bus-launcher offered no accessibility bus");
    stopChild(launcher_);
    return;
  }
  // Only the name is kept: Qt holds the connection itself, and the queries get it back by this
  // name.
  connectionName_ =
      QStringLiteral("orvane-a11y-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  if (!QDBusConnection::connectToBus(address_, connectionName_).isConnected()) {
    failure_ = QStringLiteral("the accessibility bus cannot be reached: ") + address_;
    address_.clear();
    QDBusConnection::disconnectFromBus(connectionName_);
    stopChild(launcher_);
  }
}

// Leaves the bus before stopping the launcher that provides it. After a failed constructor both
// steps find nothing left to do.
AccessibilityBus::~AccessibilityBus() {
  if (!connectionName_.isEmpty())
    QDBusConnection::disconnectFromBus(connectionName_);
  stopChild(launcher_);
}

// Changes and returns its own copy. The result must be given to the application before it starts,
// as a running process does not see it.
QProcessEnvironment AccessibilityBus::publishing(QProcessEnvironment environment) {
  // Qt publishes its objects only while a screen reader is on, or when told to always.
  environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
  return environment;
}

QList<AccessibilityBus::Object> AccessibilityBus::showing(qint64 pid, const QString& wanted) const {
  QList<Object> out;
  if (!running())
    return out;
  const QDBusConnection bus(connectionName_);
  visitObjects(bus, pid, [&](const ObjectRef& object) {
    // The name must match exactly. It is checked first so that the other objects cost one property
    // call and not several.
    if (name(bus, object) != wanted)
      return;
    const QList<quint32> words = states(bus, object);
    if (hasState(words, kStateShowing))
      out.append(Object{wanted, screenExtents(bus, object), hasState(words, kStateEnabled),
                        property(bus, object, QStringLiteral("Description"))});
  });
  return out;
}

// Includes objects that are not showing, and repeats a name that several objects share.
QStringList AccessibilityBus::names(qint64 pid) const {
  if (!running())
    return {};
  const QDBusConnection bus(connectionName_);
  QStringList out;
  visitObjects(bus, pid, [&](const ObjectRef& object) {
    const QString text = name(bus, object);
    if (!text.isEmpty())
      out.append(text);
  });
  return out;
}

QList<QRect> AccessibilityBus::showingExtents(qint64 pid, const QString& wanted) const {
  QList<QRect> out;
  for (const Object& object : showing(pid, wanted)) {
    if (!object.extents.isEmpty())
      out.append(object.extents);
  }
  return out;
}

// Unlike `showing`, this also gives hidden objects. One whose states cannot be read is reported as
// not enabled.
QList<AccessibilityBus::Object> AccessibilityBus::find(qint64 pid, const QString& wanted) const {
  QList<Object> out;
  if (!running())
    return out;
  const QDBusConnection bus(connectionName_);
  visitObjects(bus, pid, [&](const ObjectRef& object) {
    if (name(bus, object) != wanted)
      return;
    out.append(Object{wanted, screenExtents(bus, object),
                      hasState(states(bus, object), kStateEnabled),
                      property(bus, object, QStringLiteral("Description"))});
  });
  return out;
}

// Gives the direct children only, not the whole subtree. Several windows with the same title all
// contribute.
QList<AccessibilityBus::Ref> AccessibilityBus::insideWindow(qint64 pid,
                                                            const QString& window) const {
  QList<Ref> out;
  if (!running())
    return out;
  const QDBusConnection bus(connectionName_);
  for (const QString& service : servicesOf(bus, pid)) {
    // The application's children are its top-level windows.
    for (const ObjectRef& top : children(bus, {service, kRootPath})) {
      if (name(bus, top) != window)
        continue;
      for (const ObjectRef& inside : children(bus, top))
        out.append(Ref{inside.service, inside.path});
    }
  }
  return out;
}

std::optional<AccessibilityBus::Reading> AccessibilityBus::read(const Ref& ref) const {
  if (!running())
    return std::nullopt;
  const QDBusConnection bus(connectionName_);
  const ObjectRef object{ref.service, ref.path};
  const QList<quint32> words = states(bus, object);
  // A gone object answers with an error, so with no state words at all.
  if (words.isEmpty())
    return std::nullopt;
  // The states came first; an object that goes away before these calls still gives a Reading, with
  // empty texts.
  return Reading{name(bus, object), property(bus, object, QStringLiteral("Description")),
                 hasState(words, kStateShowing)};
}

}  // namespace orvane::testing
