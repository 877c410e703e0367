/*
 * Describes the computer and the build to the application, and reveals files, opens web addresses
 * and saves text for it. The desktop is reached through the functions in actions_ and sources_;
 * the constructor fills in those left empty, so the methods call them without a check. Bad paths
 * and addresses are thrown as channel errors, a folder that nothing opened is logged, and
 * saveTextFile() hands its result to a completion.
 */
#include "platform/src/services/system/orvane_system_adapter.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSysInfo>

#include "core/src/util/atomic_file.h"
#include "core/src/util/detach.h"
#include "platform/src/app/orvane_build_config.h"

namespace orvane::platform {

namespace {

using engine::EncodableMap;

const QString kDefaultFileName = QStringLiteral("transcript.txt");

// Returns the whole content, trimmed, which equals the first line only for a one-line file. A file
// that cannot be opened gives an empty string.
QString firstLineOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).trimmed();
}

// The value of a shell-style assignment: quotes removed, backslash escapes taken literally.
QString unquote(QString value) {
  value = value.trimmed();
  // Only a matching pair of quotes is removed; a single quote mark at one end stays part of the
  // value.
  if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
      value.back() == value.front())
    value = value.mid(1, value.size() - 2);
  QString plain;
  // A backslash is dropped and the character after it kept, so Bob\'s becomes Bob's. A backslash
  // at the very end has nothing to escape and stays.
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size())
      ++i;
    plain += value[i];
  }
  return plain;
}

// The path, the text and the completion are taken by value because the coroutine can outlive the
// caller's own variables.
QCoro::Task<void> writeChosenFile(QString path, QString text,
                                  OrvaneSystemAdapter::SaveCompletion done) {
  try {
    co_await atomicWriteString(path, text);
  } catch (const std::exception& error) {
    done(OrvaneChannelError(
        QString(channel_code::ioFailed),
        QStringLiteral("could not write %1: %2").arg(path, QString::fromUtf8(error.what()))));
    co_return;
  }
  // Called outside the try block, so an exception thrown by `done` itself cannot lead to a second
  // call with a failure.
  done(std::optional<QString>(path));
}

}  // namespace

OrvaneSystemAdapter::OrvaneSystemAdapter(std::optional<QString> bundleIdentifier,
                                         std::optional<EncodableMap> information,
                                         OrvaneFolderRoots roots, SystemActions actions,
                                         SystemSources sources)
    : bundleIdentifier_(std::move(bundleIdentifier)),
      information_(std::move(information)),
      roots_(std::move(roots)),
      actions_(std::move(actions)),
      sources_(std::move(sources)) {
  if (!actions_.openUrl)
    actions_.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  // Has to be filled in before the save dialog below, which copies this function into its own
  // capture.
  if (!actions_.dialogLanguage)
    actions_.dialogLanguage = [] { return NativeDialogLanguage::english; };
  if (!actions_.saveDialog) {
    // Qt's catalogue translates the dialog's own texts; the filter is ours.
    actions_.saveDialog =
        [language = actions_.dialogLanguage](const QString& fileName) -> std::optional<QString> {
      // language() is asked each time the dialog opens, so a change of language shows in the next
      // one.
      const QString chosen = QFileDialog::getSaveFileName(
          nullptr, QString(), QDir::home().filePath(fileName), saveDialogFilter(language()));
      return chosen.isEmpty() ? std::nullopt : std::optional<QString>(chosen);
    };
  }
  if (!sources_.hostName)
    sources_.hostName = [] { return QSysInfo::machineHostName(); };
  if (!sources_.launchModifierHeld)
    sources_.launchModifierHeld = [] { return false; };
}

std::optional<QString> OrvaneSystemAdapter::prettyHostName(const QString& machineInfo) {
  const QString prefix = QStringLiteral("PRETTY_HOSTNAME=");
  for (const QString& line : machineInfo.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith(prefix))
      continue;
    // The first matching line decides: when its name is empty the answer is none, even if a later
    // line holds a name.
    const QString name = unquote(trimmed.mid(prefix.size())).trimmed();
    return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
  }
  return std::nullopt;
}

// Tries the pretty name, then the host name, then the word "Linux", so the result is never empty.
QString OrvaneSystemAdapter::displayName() const {
  QFile file(sources_.machineInfoPath);
  if (file.open(QIODevice::ReadOnly)) {
    if (const std::optional<QString> pretty = prettyHostName(QString::fromUtf8(file.readAll())))
      return *pretty;
  }
  const QString host = sources_.hostName();
  return host.isEmpty() ? QStringLiteral("Linux") : host;
}

EncodableMap OrvaneSystemAdapter::systemInfo() {
  return {{QStringLiteral("platform"), "linux"},
          {QStringLiteral("displayName"), displayName()},
          {QStringLiteral("osVersion"), QSysInfo::prettyProductName()},
          {QStringLiteral("hardwareModel"), firstLineOf(sources_.productNamePath)},
          {QStringLiteral("launchModifierHeld"), sources_.launchModifierHeld()},
          {QStringLiteral("hostKind"), hostKindWireName(hostKindFor(bundleIdentifier_))}};
}

EncodableMap OrvaneSystemAdapter::buildConfig() {
  return OrvaneBuildConfig::parse(information_).wire();
}

EncodableMap OrvaneSystemAdapter::appPaths() {
  return OrvanePaths::ensure(OrvanePathLayout::forHost(hostKindFor(bundleIdentifier_)), roots_)
      .wire();
}

void OrvaneSystemAdapter::reveal(const QString& path) {
  const QFileInfo item(path);
  if (!item.exists())
    throw OrvaneChannelError(QString(channel_code::ioFailed),
                             QStringLiteral("path does not exist: ") + path);
  // absolutePath() is the folder that holds the item: for /home/a/x.txt it is /home/a.
  const QUrl folder = QUrl::fromLocalFile(item.absolutePath());
  // Everything is captured by value and `this` is not, because the file manager's answer can
  // arrive after reveal() has returned or the adapter is gone.
  auto openFolder = [open = actions_.openUrl, folder, log = log_] {
    if (!open(folder))
      log.warning(QStringLiteral("no handler opened the folder of a revealed item"));
  };
  // Without a bus no file manager can be asked, so the folder is opened straight away.
  if (!actions_.bus.isConnected()) {
    openFolder();
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"),
      QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems takes a list of URIs, even for one item, followed by a startup id.
  call << QStringList{QUrl::fromLocalFile(item.absoluteFilePath()).toString()} << QString();
  // The call does not block. With no answer after kRevealAnswerTimeoutMs it ends in an error,
  // which opens the folder instead. The watcher has no parent and is freed by its own handler.
  auto* watcher = new QDBusPendingCallWatcher(actions_.bus.asyncCall(call, kRevealAnswerTimeoutMs));
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                   [openFolder, log = log_](QDBusPendingCallWatcher* finished) {
                     finished->deleteLater();
                     if (!finished->isError())
                       return;
                     log.info(QStringLiteral("file manager did not reveal the item, opening its "
                                             "folder: ") +
                              finished->error().name());
                     openFolder();
                   });
}

void OrvaneSystemAdapter::openUrl(const QString& text) {
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  // An address such as example.com is relative, for want of a scheme, and is refused, as are
  // mailto: and file: addresses.
  if (!url.isValid() || url.isRelative() || url.host().isEmpty() ||
      (scheme != u"http" && scheme != u"https"))
    throw OrvaneChannelError(QString(channel_code::invalidArgument),
                             QStringLiteral("not a URL: ") + text);
  if (!actions_.openUrl(url))
    throw OrvaneChannelError(QString(channel_code::ioFailed),
                             QStringLiteral("no handler for ") + text);
}

QString OrvaneSystemAdapter::saveDialogFileName(const QString& suggestedName) {
  QString name = suggestedName;
  // lastIndexOf() gives -1 when nothing is found, so the larger of the two is the last separator
  // of either kind: a/b\c.txt becomes c.txt.
  const qsizetype separator = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
  if (separator >= 0)
    name = name.mid(separator + 1);
  QString clean;
  for (const QChar c : name) {
    // The category test adds the control characters from 0x80 to 0x9f to the two ranges named
    // before it.
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c.category() == QChar::Other_Control)
      continue;
    clean += c;
  }
  clean = clean.trimmed();
  // "." and ".." name folders and cannot serve as a file name.
  if (clean.isEmpty() || clean == u"." || clean == u"..")
    return kDefaultFileName;
  return clean;
}

QString OrvaneSystemAdapter::saveDialogFilter(NativeDialogLanguage language) {
  return pickText(language, QStringLiteral("Text files (*.txt)"),
                  QStringLiteral("文本文件 (*.txt)"));
}

void OrvaneSystemAdapter::saveTextFile(const QString& suggestedName, const QString& text,
                                       SaveCompletion done) {
  const std::optional<QString> chosen = actions_.saveDialog(saveDialogFileName(suggestedName));
  if (!chosen || chosen->isEmpty()) {
    // Cancelling is a success without a path, not an error. `done` is called here before
    // saveTextFile() returns, while the result of a write may come later.
    done(std::optional<QString>());
    return;
  }
  detach(writeChosenFile(*chosen, text, std::move(done)), log_,
         QStringLiteral("saving a text file"));
}

}  // namespace orvane::platform
