/*
 * Picks and starts a settings program for a permission kind. openSettingsProgram() takes the
 * kind's table, moves the current desktop's rows to the front and walks it until the launcher both
 * finds and starts one. Searching and starting go through the launcher's two functions, so the
 * choice itself does not depend on what is installed.
 */
#include "platform/src/services/permissions/permission_settings_programs.h"

#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace orvane::platform {

namespace {

SettingsProgram row(const char* desktop, const char* program, QStringList arguments) {
  return {QString::fromLatin1(desktop), QString::fromLatin1(program), std::move(arguments)};
}

}  // namespace

std::vector<SettingsProgram> settingsProgramsFor(const QString& kind) {
  if (kind == u"microphone") {
    return {
        row("GNOME", "gnome-control-center", {QStringLiteral("sound")}),
        row("KDE", "systemsettings", {QStringLiteral("kcm_pulseaudio")}),
        row("XFCE", "pavucontrol", {QStringLiteral("--tab=4")}),
        row("", "pavucontrol", {QStringLiteral("--tab=4")}),
        row("", "gnome-control-center", {QStringLiteral("sound")}),
    };
  }
  // Synthetic keys (XTEST) and key observation (XInput 2) are extensions of the X server: no
  // settings program switches them on, so none is opened for them.
  return {};
}

ProgramLauncher ProgramLauncher::system() {
  return {[](const QString& program) { return QStandardPaths::findExecutable(program); },
          [](const QString& path, const QStringList& arguments) {
            // Detached, the settings program keeps running after the application quits, and true
            // says only that it started.
            return QProcess::startDetached(path, arguments);
          }};
}

std::optional<SettingsProgram> openSettingsProgram(const QString& kind,
                                                   const QString& currentDesktop,
                                                   const ProgramLauncher& launcher) {
  std::vector<SettingsProgram> candidates = settingsProgramsFor(kind);
  const QStringList desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
  // Stable: the current desktop's rows first, the others in table order.
  std::stable_partition(candidates.begin(), candidates.end(), [&](const SettingsProgram& p) {
    return !p.desktop.isEmpty() && desktops.contains(p.desktop, Qt::CaseInsensitive);
  });
  for (const SettingsProgram& candidate : candidates) {
    // Rows of other desktops are dropped, not just tried later. With "ubuntu:GNOME" the GNOME row
    // comes first, KDE and XFCE are skipped, and the two rows without a desktop follow in table
    // order, pavucontrol before gnome-control-center.
    if (!candidate.desktop.isEmpty() && !desktops.contains(candidate.desktop, Qt::CaseInsensitive))
      continue;
    const QString path = launcher.find(candidate.program);
    // A program that is found but does not start does not end the search; the next row gets its
    // turn.
    if (!path.isEmpty() && launcher.startDetached(path, candidate.arguments))
      return candidate;
  }
  return std::nullopt;
}

}  // namespace orvane::platform
