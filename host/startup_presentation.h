#pragma once

#include <QLocale>
#include <QString>

#include "core/src/settings/lumeth_appearance.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "core/src/util/localized_message.h"

namespace orvane {

// How what the host shows before the application runs speaks and looks: as the person set up
// the application.
struct StartupPresentation {
  LumethUILanguage language = LumethUILanguage::en;
  LumethColorScheme scheme = LumethColorScheme::dark;

  bool operator==(const StartupPresentation&) const = default;
};

namespace startup_presentation {

// The language and appearance stored in the application-data folder's "settings.json"
// ("lumeth.ui.language", "lumeth.appearance"). Read only: a file that cannot be read or holds no
// language gives the system's language (Chinese for a Chinese locale, else English); the
// appearance is read as the application reads it (dark unless "light").
StartupPresentation presentationIn(const QString& appDataDir,
                                   const QLocale& system = QLocale::system());

// The message table's text of `key` in the presentation's language.
QString text(const StartupPresentation& presentation, const QString& key,
             const LocalizedArgs& args = {});

}  // namespace startup_presentation

}  // namespace orvane
