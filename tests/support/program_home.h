#pragma once

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace orvane::testing {

// A fresh home folder for runs of the real program: its XDG folders, a private runtime folder
// and its temporary folder all lie inside, so a run leaves nothing elsewhere and a test can
// look for every file it wrote.
class ProgramHome {
 public:
  ProgramHome();

  bool valid() const { return valid_; }
  QString path() const { return folder_.path(); }
  // XDG_DATA_HOME: the application-data folders are made here.
  QString dataHome() const { return path() + QStringLiteral("/.local/share"); }
  // Stores the application's own settings in the data folder of the shipping identity.
  bool storeSettings(const QJsonObject& values) const;
  // The system's environment with this home, the X display of $DISPLAY and INFO logging.
  QProcessEnvironment environment() const;

 private:
  QTemporaryDir folder_;
  bool valid_ = false;
};

// The program of the build tree: "<build>/bin/Orvane"; `buildDir` empty: $ORVANE_BUILD_DIR.
QString programPath(const QString& buildDir = QString());

// The bundle identifier of the build tree's Info.json (which names the application's files, its
// desktop entry and icon), or empty when there is none; `buildDir` empty: $ORVANE_BUILD_DIR.
QString builtBundleIdentifier(const QString& buildDir = QString());

}  // namespace orvane::testing
