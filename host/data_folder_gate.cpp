#include "host/data_folder_gate.h"

#include <QFile>
#include <cstdio>
#include <exception>

#include "core/src/settings/settings_file_path.h"
#include "core/src/settings/settings_json_codec.h"
#include "core/src/settings/settings_key_registry.h"
#include "ui/kit/l10n/app_localizations.h"
#include "ui/kit/l10n/message_builder.h"
#include "ui/kit/l10n/message_table.h"

namespace orvane::data_folder_gate {

namespace {

// A settings file larger than this is no settings file of the application: it is not read.
constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;

std::optional<QString> storedText(const SettingsMap& values, QLatin1String key) {
  const auto found = values.find(QString(key));
  if (found == values.end())
    return std::nullopt;
  if (const auto* text = std::get_if<QString>(&found->second))
    return *text;
  return std::nullopt;
}

std::optional<SettingsMap> readSettings(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxSettingsBytes)
    return std::nullopt;
  const QByteArray bytes = file.read(kMaxSettingsBytes + 1);
  if (bytes.size() > kMaxSettingsBytes)
    return std::nullopt;
  try {
    return decodeSettingsJson(bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString text(const StartupPresentation& presentation, const QString& key,
             const LocalizedArgs& args = {}) {
  if (presentation.language == LumethUILanguage::zhHans)
    return lookupMessage(kL10nMessages, AppLocalizationsZhHans(), key, args);
  return lookupMessage(kL10nMessages, AppLocalizationsEn(), key, args);
}

void log(const QString& line) {
  std::fprintf(stderr, "Orvane: %s\n", line.toUtf8().constData());
  std::fflush(stderr);
}

QString holderName(const DataFolderLockOutcome& lock) {
  return QStringLiteral("process %1 on %2")
      .arg(lock.holderProcessId > 0 ? QString::number(lock.holderProcessId)
                                    : QStringLiteral("(unknown)"),
           lock.holderHost.isEmpty() ? QStringLiteral("(unknown host)") : lock.holderHost);
}

}  // namespace

StartupPresentation presentationIn(const QString& appDataDir, const QLocale& system) {
  StartupPresentation presentation;
  presentation.language =
      system.language() == QLocale::Chinese ? LumethUILanguage::zhHans : LumethUILanguage::en;
  const SettingsMap settings = readSettings(settingsFilePathIn(appDataDir)).value_or(SettingsMap{});
  if (const std::optional<QString> language =
          storedText(settings, settings_registry::uiLanguage.name)) {
    if (const std::optional<LumethUILanguage> chosen = parseLumethUILanguage(*language))
      presentation.language = *chosen;
  }
  presentation.scheme =
      LumethAppearance::colorSchemeFor(storedText(settings, settings_registry::appearance.name));
  return presentation;
}

LaunchRefusal refusal(const StartupPresentation& presentation, const QString& folder,
                      const QString& holderHost, const QString& thisHost) {
  const bool otherComputer = !holderHost.isEmpty() && holderHost != thisHost;
  LaunchRefusal refusal;
  refusal.title = text(presentation, QStringLiteral("dataFolderInUseTitle"));
  refusal.message =
      otherComputer
          ? text(presentation, QStringLiteral("dataFolderInUseOnComputerMessage"),
                 {{QStringLiteral("folder"), folder}, {QStringLiteral("deviceName"), holderHost}})
          : text(presentation, QStringLiteral("dataFolderInUseMessage"),
                 {{QStringLiteral("folder"), folder}});
  refusal.button = text(presentation, QStringLiteral("uiOK"));
  refusal.dark = presentation.scheme == LumethColorScheme::dark;
  return refusal;
}

DataFolderStart claim(LaunchEnvironment& environment, const QString& reopenSocket,
                      const QString& thisHost, const AskRunningCopy& ask) {
  const DataFolderLockOutcome lock = environment.lockDataFolder(reopenSocket);
  switch (lock.state) {
    case DataFolderLockOutcome::State::taken:
      return {};
    case DataFolderLockOutcome::State::unavailable:
      log(QStringLiteral("the data folder %1 cannot be locked (%2); starting without the lock")
              .arg(lock.folder, lock.failure));
      return {};
    case DataFolderLockOutcome::State::heldElsewhere:
      break;
  }
  // A socket path names a place on the holder's computer only; this start's own socket was
  // asked before the lock.
  if (lock.holderHost == thisHost && !lock.holderReopenSocket.isEmpty() &&
      lock.holderReopenSocket != reopenSocket && ask(lock.holderReopenSocket)) {
    log(QStringLiteral("the data folder %1 is in use by another copy (%2); brought it forward "
                       "instead of starting")
            .arg(lock.folder, holderName(lock)));
    return {DataFolderStart::Kind::forwarded, std::nullopt};
  }
  log(QStringLiteral("the data folder %1 is in use by another copy (%2) that cannot be reached "
                     "through %3; not starting")
          .arg(lock.folder, holderName(lock),
               lock.holderReopenSocket.isEmpty() ? QStringLiteral("(no socket)")
                                                 : lock.holderReopenSocket));
  return {DataFolderStart::Kind::refused,
          refusal(presentationIn(lock.folder), lock.folder, lock.holderHost, thisHost)};
}

}  // namespace orvane::data_folder_gate
