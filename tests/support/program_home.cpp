/*
 * Gives a run of the program a throwaway home. The constructor makes the folders inside the
 * temporary folder, storeSettings() writes a settings file below them, and environment() points
 * the variables of a child process at them. A test checks valid() first and stores settings before
 * it starts the program. The two free functions find the program and its bundle identifier in a
 * build tree and need no home.
 */
#include "tests/support/program_home.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvane::testing {

ProgramHome::ProgramHome() {
  if (!folder_.isValid())
    return;
  const QDir home(folder_.path());
  // The chain stops at the first step that fails and leaves the home invalid. The runtime folder
  // comes down to mode 0700, since XDG_RUNTIME_DIR must be open to its owner alone.
  valid_ = home.mkpath(QStringLiteral("runtime")) && home.mkpath(QStringLiteral(".config")) &&
           home.mkpath(QStringLiteral(".local/share")) && home.mkpath(QStringLiteral(".cache")) &&
           home.mkpath(QStringLiteral("tmp")) &&
           QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

bool ProgramHome::storeSettings(const QJsonObject& values) const {
  const QString folder = dataHome() + QStringLiteral("/Lumeth");
  if (!QDir().mkpath(folder))
    return false;
  QFile file(folder + QStringLiteral("/settings.json"));
  // Opening truncates, so a second call replaces the earlier settings whole. Even an empty object
  // is written as a pair of braces, so a count of 0 or -1 means failure.
  return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(values).toJson()) > 0;
}

QProcessEnvironment ProgramHome::environment() const {
  // Variables not named below, DISPLAY and PATH among them, pass through from the test's own
  // environment.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("HOME"), path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), path() + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome());
  env.insert(QStringLiteral("XDG_CACHE_HOME"), path() + QStringLiteral("/.cache"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path() + QStringLiteral("/runtime"));
  env.insert(QStringLiteral("TMPDIR"), path() + QStringLiteral("/tmp"));
  env.insert(QStringLiteral("ORVANE_LOG_LEVEL"), QStringLiteral("INFO"));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  return env;
}

QString programPath(const QString& buildDir) {
  const QString build = buildDir.isEmpty() ? qEnvironmentVariable("ORVANE_BUILD_DIR") : buildDir;
  return build + QStringLiteral("/bin/Orvane");
}

QString builtBundleIdentifier(const QString& buildDir) {
  const QString build = buildDir.isEmpty() ? qEnvironmentVariable("ORVANE_BUILD_DIR") : buildDir;
  QFile info(build + QStringLiteral("/share/orvane/Info.json"));
  if (!info.open(QIODevice::ReadOnly))
    return {};
  // Broken JSON, a missing key and a value that is no string all come out as an empty string, the
  // same as a file that cannot be opened.
  return QJsonDocument::fromJson(info.readAll())
      .object()
      .value(QStringLiteral("CFBundleIdentifier"))
      .toString();
}

}  // namespace orvane::testing
