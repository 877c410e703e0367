#pragma once

#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

namespace orvane::testing {

// The program of the build tree laid out anew in a temporary folder, with build information of
// its own: bin/Orvane is a copy (the program finds its libraries, assets and build information
// beside its own file), everything else links back to the build tree, and share/orvane/Info.json
// is the build's with `information` merged over it. So a test runs the program exactly as built,
// configured as a release would be (an update feed, another channel).
class ProgramInstall {
 public:
  // `buildDir` empty: $ORVANE_BUILD_DIR.
  explicit ProgramInstall(const QJsonObject& information, const QString& buildDir = QString());

  bool valid() const { return failure_.isEmpty(); }
  const QString& failure() const { return failure_; }
  // "<folder>/bin/Orvane".
  QString programPath() const;

 private:
  QTemporaryDir folder_;
  QString failure_;
};

}  // namespace orvane::testing
