#pragma once

#include <QDBusConnection>
#include <QUrl>
#include <functional>

#include "core/src/util/logger.h"
#include "platform/src/app/orvane_paths.h"
#include "platform/src/services/native_dialog_language.h"
#include "platform/src/services/system/system_service.h"

namespace orvane::platform {

// Where the computer's description comes from.
struct SystemSources {
  QString machineInfoPath = QStringLiteral("/etc/machine-info");
  QString productNamePath = QStringLiteral("/sys/class/dmi/id/product_name");
  std::function<QString()> hostName;  // QSysInfo::machineHostName when empty
  // The process's Shift latch (the plug-in's backends give it); false when empty.
  std::function<bool()> launchModifierHeld;
};

// How the actions reach the desktop.
struct SystemActions {
  // Opens an address with the desktop's handler; false when none took it.
  std::function<bool(const QUrl&)> openUrl;  // QDesktopServices::openUrl when empty
  // Asks where to save, the dialog filled with `fileName`; none when the user cancelled.
  std::function<std::optional<QString>(const QString& fileName)> saveDialog;  // QFileDialog
  // The language of the save dialog's own texts; English when empty.
  std::function<NativeDialogLanguage()> dialogLanguage;
  // The bus of the file manager's reveal service.
  QDBusConnection bus = QDBusConnection::sessionBus();
};

// The computer's description, the build, the folders, and the actions on files and addresses.
class OrvaneSystemAdapter final : public SystemService {
 public:
  // How long the file manager may take to answer a reveal before the folder is opened instead.
  static constexpr int kRevealAnswerTimeoutMs = 5000;

  OrvaneSystemAdapter(std::optional<QString> bundleIdentifier,
                      std::optional<engine::EncodableMap> information, OrvaneFolderRoots roots,
                      SystemActions actions = {}, SystemSources sources = {});

  engine::EncodableMap systemInfo() override;
  engine::EncodableMap buildConfig() override;
  engine::EncodableMap appPaths() override;
  // Asks the file manager to show the item; when it cannot, opens the item's folder.
  void reveal(const QString& path) override;
  // Only absolute http and https addresses with a host.
  void openUrl(const QString& text) override;
  void saveTextFile(const QString& suggestedName, const QString& text,
                    SaveCompletion done) override;

  // The name the save dialog starts with: the last path component of `suggestedName` without
  // separators or control characters; "transcript.txt" when nothing is left.
  static QString saveDialogFileName(const QString& suggestedName);
  // The save dialog's file-type filter in the interface's language.
  static QString saveDialogFilter(NativeDialogLanguage language);
  // The pretty host name of a machine-info file's text, or none.
  static std::optional<QString> prettyHostName(const QString& machineInfo);

 private:
  QString displayName() const;

  std::optional<QString> bundleIdentifier_;
  std::optional<engine::EncodableMap> information_;
  OrvaneFolderRoots roots_;
  SystemActions actions_;
  SystemSources sources_;
  Logger log_{QStringLiteral("orvane.platform.system")};
};

}  // namespace orvane::platform
