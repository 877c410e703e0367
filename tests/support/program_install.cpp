/*
 * Builds a second installation tree around a copy of the built program. The constructor does all
 * the work: it reads the build's information, merges the caller's values over it, then makes
 * folders, the copy, the links and the new Info.json. The first failure is kept as text, and an
 * empty text is what makes the installation valid. The links point into the build tree, which must
 * stay in place while the installation is used.
 */
#include "tests/support/program_install.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include "tests/support/program_home.h"

namespace orvane::testing {

namespace {

// Links every entry of `from` into `to`, except those named in `except`.
bool linkEntries(const QDir& from, const QDir& to, const QStringList& except) {
  // Hidden entries have to be asked for, or dot files would be missing from the copy. Targets are
  // absolute because a relative one would be resolved from the link's own folder.
  for (const QFileInfo& entry :
       from.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
    if (except.contains(entry.fileName()))
      continue;
    if (!QFile::link(entry.absoluteFilePath(), to.filePath(entry.fileName())))
      return false;
  }
  return true;
}

}  // namespace

ProgramInstall::ProgramInstall(const QJsonObject& information, const QString& buildDir) {
  if (!folder_.isValid()) {
    failure_ = QStringLiteral("no temporary folder");
    return;
  }
  // The qualifier is needed: inside this class the plain name finds the member function, which
  // takes no build folder.
  const QString program = testing::programPath(buildDir);
  const QDir build = QFileInfo(program).dir().absoluteFilePath(QStringLiteral(".."));
  const QDir top(folder_.path());
  const QDir builtShare(build.filePath(QStringLiteral("share/orvane")));
  QFile builtInformation(builtShare.filePath(QStringLiteral("Info.json")));
  if (!builtInformation.open(QIODevice::ReadOnly)) {
    failure_ = QStringLiteral("no build information at ") + builtInformation.fileName();
    return;
  }
  QJsonObject merged = QJsonDocument::fromJson(builtInformation.readAll()).object();
  // Keys merge at the top level only: {"a":1,"b":2} with {"b":3} gives {"a":1,"b":3}, while a
  // nested object is replaced whole.
  for (auto it = information.begin(); it != information.end(); ++it)
    merged.insert(it.key(), it.value());

  const QDir share(top.filePath(QStringLiteral("share/orvane")));
  QFile installed(share.filePath(QStringLiteral("Info.json")));
  // Order matters: copying and linking need their folders to exist. Orvane is left out of the
  // links because the copy already holds that name and linking over it would fail. Info.json is
  // left out because writing through a link would overwrite the build tree's own file.
  const bool laidOut =
      top.mkpath(QStringLiteral("bin")) && top.mkpath(QStringLiteral("share/orvane")) &&
      QFile::copy(program, top.filePath(QStringLiteral("bin/Orvane"))) &&
      linkEntries(QDir(build.filePath(QStringLiteral("bin"))),
                  QDir(top.filePath(QStringLiteral("bin"))), {QStringLiteral("Orvane")}) &&
      QFile::link(build.filePath(QStringLiteral("lib")), top.filePath(QStringLiteral("lib"))) &&
      linkEntries(builtShare, share, {QStringLiteral("Info.json")}) &&
      installed.open(QIODevice::WriteOnly) && installed.write(QJsonDocument(merged).toJson()) > 0;
  if (!laidOut)
    failure_ = QStringLiteral("the program could not be laid out in ") + folder_.path();
}

QString ProgramInstall::programPath() const {
  return folder_.path() + QStringLiteral("/bin/Orvane");
}

}  // namespace orvane::testing
