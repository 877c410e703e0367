#pragma once

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>

namespace orvane {

// Whether decorative and progress animations may run (the mascot, glows, spinners). Views
// ask it before starting one and stop theirs when it changes to false.
class MotionPolicy : public QObject {
  Q_OBJECT

 public:
  explicit MotionPolicy(bool animationsAllowed = true, QObject* parent = nullptr);

  bool animationsAllowed() const { return allowed_; }
  void setAnimationsAllowed(bool allowed);

 signals:
  void changed(bool animationsAllowed);

 private:
  bool allowed_;
};

// Keeps a MotionPolicy in step with the desktop's "enable-animations" setting
// (org.gnome.desktop.interface), read and watched through the settings portal. Without a
// portal, or without the setting, animations stay allowed.
class PortalMotionSource : public QObject {
  Q_OBJECT

 public:
  PortalMotionSource(const QDBusConnection& bus, MotionPolicy& policy, QObject* parent = nullptr);

  static constexpr const char* kService = "org.freedesktop.portal.Desktop";
  static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
  static constexpr const char* kInterface = "org.freedesktop.portal.Settings";
  static constexpr const char* kNamespace = "org.gnome.desktop.interface";
  static constexpr const char* kKey = "enable-animations";

  // The first read answered (or failed); the policy holds the desktop's setting from now on.
  bool initialReadFinished() const { return initialReadFinished_; }

 signals:
  void initialReadDone();

 private slots:
  void onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

 private:
  void readInitial();

  QDBusConnection bus_;
  MotionPolicy& policy_;
  bool initialReadFinished_ = false;
};

}  // namespace orvane
