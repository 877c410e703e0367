#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace orvane::test {

// A notification server on the session bus: it owns "org.freedesktop.Notifications" on a
// connection of its own (the code under test keeps the process's default connection) and
// records what it is asked to show and close.
class FakeNotificationServer : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

 public:
  struct Notice {
    quint32 id = 0;
    QString appName;
    QString summary;
    QString body;
    QVariantMap hints;
  };

  FakeNotificationServer();
  ~FakeNotificationServer() override;

  // Whether it owns the name.
  bool running() const { return running_; }

  QList<Notice> shown;
  QList<quint32> closed;

 public slots:
  quint32 Notify(const QString& appName, quint32 replacesId, const QString& appIcon,
                 const QString& summary, const QString& body, const QStringList& actions,
                 const QVariantMap& hints, qint32 expireTimeout);
  void CloseNotification(quint32 id);
  QStringList GetCapabilities();
  QString GetServerInformation(QString& vendor, QString& version, QString& specVersion);

 private:
  QDBusConnection connection_;
  bool running_ = false;
  quint32 nextId_ = 1;
};

}  // namespace orvane::test
