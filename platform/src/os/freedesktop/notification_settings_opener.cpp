/*
 * Walks a list of known settings programs until one of them starts. The table supplies the
 * candidates, open() puts those of the running desktop in front, and the two stored functions look
 * up and launch each one. Nothing is remembered between calls, so each call searches again.
 */
#include "platform/src/os/freedesktop/notification_settings_opener.h"

#include <QProcess>
#include <QStandardPaths>

namespace orvane::platform {

const QList<NotificationSettingsProgram>& NotificationSettingsOpener::table() {
  static const QList<NotificationSettingsProgram> programs{
      {QStringLiteral("GNOME"),
       QStringLiteral("gnome-control-center"),
       {QStringLiteral("notifications")}},
      {QStringLiteral("KDE"),
       QStringLiteral("systemsettings"),
       {QStringLiteral("kcm_notifications")}},
      {QStringLiteral("XFCE"), QStringLiteral("xfce4-notifyd-config"), {}},
      {QStringLiteral("X-Cinnamon"),
       QStringLiteral("cinnamon-settings"),
       {QStringLiteral("notifications")}},
      {QStringLiteral("MATE"), QStringLiteral("mate-notification-properties"), {}},
      {QStringLiteral("LXQt"), QStringLiteral("lxqt-config-notificationd"), {}},
  };
  return programs;
}

NotificationSettingsOpener::NotificationSettingsOpener()
    : find_([](const QString& program) { return QStandardPaths::findExecutable(program); }),
      start_([](const QString& path, const QStringList& arguments) {
        return QProcess::startDetached(path, arguments);
      }) {}

bool NotificationSettingsOpener::open(const QString& currentDesktop) const {
  const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
  QList<NotificationSettingsProgram> ordered;
  for (const NotificationSettingsProgram& entry : table()) {
    // With "ubuntu:GNOME" the GNOME entry moves to the front and the other five keep their table
    // order. If two entries match, prepending puts the later one first.
    if (desktops.contains(entry.desktop, Qt::CaseInsensitive))
      ordered.prepend(entry);
    else
      ordered.append(entry);
  }
  for (const NotificationSettingsProgram& entry : ordered) {
    const QString path = find_(entry.program);
    // A program that is found but does not start doesn't end the search; the next entry is tried.
    if (!path.isEmpty() && start_(path, entry.arguments))
      return true;
  }
  return false;
}

bool NotificationSettingsOpener::open() const {
  return open(QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")));
}

}  // namespace orvane::platform
