#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orvane::testing {

// The desktop's accessibility bus as an assistive technology reads it: at-spi-bus-launcher on
// the given session bus and X display, and the accessible objects that a program publishes
// there, read over D-Bus. This is how a test reads what another process's widgets say (their
// accessible names) without looking inside that process. Stopped when the guard goes.
class AccessibilityBus {
 public:
  // `session`: the environment of the session bus and X display the launcher serves.
  explicit AccessibilityBus(const QProcessEnvironment& session);
  ~AccessibilityBus();
  AccessibilityBus(const AccessibilityBus&) = delete;
  AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  bool running() const { return !address_.isEmpty(); }
  // Why it is not running.
  const QString& failure() const { return failure_; }

  // `environment` with what a Qt program needs to publish its accessible objects here.
  static QProcessEnvironment publishing(QProcessEnvironment environment);

  // The accessible names of every object of the application with process id `pid`, in tree
  // order (empty names left out); empty while it has published none.
  QStringList names(qint64 pid) const;
  // Where the objects named `name` of that application are on the screen, in tree order: only
  // those showing now (visible, in a shown window) with an area.
  QList<QRect> showingExtents(qint64 pid, const QString& name) const;

  // One published object as an assistive technology sees it.
  struct Object {
    QString name;
    QRect extents;  // on the screen
    bool enabled = false;
    QString description;
  };
  // The objects of that application named `name` that are on the screen (showing), in tree
  // order.
  QList<Object> showing(qint64 pid, const QString& name) const;
  // Every object of that application named `name`, showing or not, in tree order.
  QList<Object> find(qint64 pid, const QString& name) const;

  // An object found once and read again without walking the tree: quick enough to sample what
  // it says many times a second.
  struct Ref {
    QString service;
    QString path;
  };
  // The objects directly inside that application's top-level window named `window`, looked for
  // among its windows alone.
  QList<Ref> insideWindow(qint64 pid, const QString& window) const;
  // What an object says now, and whether it is on the screen.
  struct Reading {
    QString name;
    QString description;
    bool showing = false;
  };
  // None once the object is gone.
  std::optional<Reading> read(const Ref& ref) const;

 private:
  std::unique_ptr<QProcess> launcher_;
  QString address_;
  QString connectionName_;
  QString failure_;
};

}  // namespace orvane::testing
