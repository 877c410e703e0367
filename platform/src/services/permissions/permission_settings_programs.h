#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace orvane::platform {

// A desktop's settings program for a permission kind: a fixed program and fixed arguments. No
// text from a call ever reaches the command, and nothing runs through a shell.
struct SettingsProgram {
  QString desktop;  // as in $XDG_CURRENT_DESKTOP; empty for any desktop
  QString program;
  QStringList arguments;

  bool operator==(const SettingsProgram&) const = default;
};

// The candidates for a kind, in the order they are tried (the current desktop's first); empty
// for a kind without a settings program here.
std::vector<SettingsProgram> settingsProgramsFor(const QString& kind);

// How programs are found and started; tests replace both.
struct ProgramLauncher {
  std::function<QString(const QString& program)> find;  // the full path, empty when absent
  std::function<bool(const QString& path, const QStringList& arguments)> startDetached;

  static ProgramLauncher system();
};

// Starts the first installed candidate, preferring those of `currentDesktop` (a
// colon-separated list, as $XDG_CURRENT_DESKTOP); the program started, or none when no
// candidate is installed or none starts.
std::optional<SettingsProgram> openSettingsProgram(const QString& kind,
                                                   const QString& currentDesktop,
                                                   const ProgramLauncher& launcher);

}  // namespace orvane::platform
