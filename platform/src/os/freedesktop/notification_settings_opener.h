#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvane::platform {

// One desktop's notification settings: the program and its fixed arguments.
struct NotificationSettingsProgram {
  QString desktop;  // as named in XDG_CURRENT_DESKTOP
  QString program;
  QStringList arguments;
};

// Opens the desktop's notification settings by starting a program from a fixed table, with an
// argument list and no shell. The running desktop's entries are tried first, then the others;
// only installed programs are started.
class NotificationSettingsOpener {
 public:
  // The path of an installed program, or empty.
  using FindProgram = std::function<QString(const QString& program)>;
  // Starts the program detached; false when it could not start.
  using StartProgram = std::function<bool(const QString& path, const QStringList& arguments)>;

  static const QList<NotificationSettingsProgram>& table();

  // Over the real PATH and QProcess::startDetached.
  NotificationSettingsOpener();
  NotificationSettingsOpener(FindProgram find, StartProgram start)
      : find_(std::move(find)), start_(std::move(start)) {}

  // `currentDesktop` is XDG_CURRENT_DESKTOP's colon-separated list. False when nothing opened.
  bool open(const QString& currentDesktop) const;
  bool open() const;

 private:
  FindProgram find_;
  StartProgram start_;
};

}  // namespace orvane::platform
