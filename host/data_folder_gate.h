#pragma once

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

#include "core/src/settings/lumeth_appearance.h"
#include "core/src/settings/lumeth_ui_language.h"
#include "host/launch_environment.h"
#include "host/shipping_startup.h"

namespace orvane {

// How what the host shows before the application runs speaks and looks: as the person set up
// the application.
struct StartupPresentation {
  LumethUILanguage language = LumethUILanguage::en;
  LumethColorScheme scheme = LumethColorScheme::dark;

  bool operator==(const StartupPresentation&) const = default;
};

// What a start does about the application-data folder.
struct DataFolderStart {
  enum class Kind {
    // The folder is this copy's (or cannot be locked at all): the start goes on.
    run,
    // Another copy holds it and was asked to bring its window forward: this one ends, status 0.
    forwarded,
    // Another copy holds it and cannot be reached: this one says so and ends, status 1.
    refused,
  };
  Kind kind = Kind::run;
  std::optional<LaunchRefusal> refusal;
};

// One copy of the program at a time works on the application-data folder. The runtime folder's
// running-copy check and reopen socket only see copies of the same session; a copy of another
// session of the same person (another XDG_RUNTIME_DIR) over the same home finds the data
// folder's lock held, brings the holder forward through the reopen socket the holder wrote into
// the lock, and where it cannot, tells the person, before anything of it writes there.
namespace data_folder_gate {

// Asks the copy listening on `socketPath` to reopen; true when it answered.
using AskRunningCopy = std::function<bool(const QString& socketPath)>;

// The language and appearance stored in the folder's "settings.json" ("lumeth.ui.language",
// "lumeth.appearance"). Read only: a file that cannot be read or holds no language gives the
// system's language (Chinese for a Chinese locale, else English); the appearance is read as the
// application reads it (dark unless "light").
StartupPresentation presentationIn(const QString& appDataDir,
                                   const QLocale& system = QLocale::system());

// The alert for a folder held by the copy on `holderHost`, in the presentation's language; the
// computer is named when it is known and not `thisHost`.
LaunchRefusal refusal(const StartupPresentation& presentation, const QString& folder,
                      const QString& holderHost, const QString& thisHost);

// Takes the folder's lock, naming `reopenSocket` (which the start asked already); when another
// copy holds it, asks that copy to reopen through the socket it named (only on this computer,
// where the path means the same, and not `reopenSocket` again) and otherwise builds the refusal.
// Logs what it decided to standard error.
DataFolderStart claim(LaunchEnvironment& environment, const QString& reopenSocket,
                      const QString& thisHost, const AskRunningCopy& ask);

}  // namespace data_folder_gate

}  // namespace orvane
