/*
 * Works out the language and colour scheme from the stored settings, and looks up message texts in
 * that language. A missing folder, an unreadable file and a failed decode all end as an empty
 * settings map, so the lookups after it need no error path of their own.
 */
#include "host/startup_presentation.h"

#include <QFile>
#include <exception>
#include <optional>

#include "core/src/settings/settings_file_path.h"
#include "core/src/settings/settings_json_codec.h"
#include "core/src/settings/settings_key_registry.h"
#include "ui/kit/l10n/app_localizations.h"
#include "ui/kit/l10n/message_builder.h"
#include "ui/kit/l10n/message_table.h"

namespace orvane::startup_presentation {

namespace {

// A settings file larger than this is no settings file of the application: it is not read.
constexpr qint64 kMaxSettingsBytes = 4 * 1024 * 1024;

// A missing key and a value that is not text give the same result, so a number stored under the
// key counts as nothing stored.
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
  // Asks for one byte over the limit: a file that grew after the size check then shows up as too
  // large, instead of being decoded from a cut-off beginning.
  const QByteArray bytes = file.read(kMaxSettingsBytes + 1);
  if (bytes.size() > kMaxSettingsBytes)
    return std::nullopt;
  try {
    // Decoding errors derived from std::exception stop here, so a damaged settings file does not
    // end the start.
    return decodeSettingsJson(bytes);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

StartupPresentation presentationIn(const QString& appDataDir, const QLocale& system) {
  StartupPresentation presentation;
  presentation.language =
      system.language() == QLocale::Chinese ? LumethUILanguage::zhHans : LumethUILanguage::en;
  // No folder (no data home): nothing stored to read.
  const SettingsMap settings =
      appDataDir.isEmpty() ? SettingsMap{}
                           : readSettings(settingsFilePathIn(appDataDir)).value_or(SettingsMap{});
  if (const std::optional<QString> language =
          storedText(settings, settings_registry::uiLanguage.name)) {
    // Stored text that the parser does not recognise leaves the system's choice from above in
    // place.
    if (const std::optional<LumethUILanguage> chosen = parseLumethUILanguage(*language))
      presentation.language = *chosen;
  }
  presentation.scheme =
      LumethAppearance::colorSchemeFor(storedText(settings, settings_registry::appearance.name));
  return presentation;
}

QString text(const StartupPresentation& presentation, const QString& key,
             const LocalizedArgs& args) {
  // Each language other than zhHans falls through to English, so a language added to the enum
  // needs its own branch here.
  if (presentation.language == LumethUILanguage::zhHans)
    return lookupMessage(kL10nMessages, AppLocalizationsZhHans(), key, args);
  return lookupMessage(kL10nMessages, AppLocalizationsEn(), key, args);
}

}  // namespace orvane::startup_presentation
