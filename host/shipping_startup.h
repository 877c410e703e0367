#pragma once

#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "host/launch_environment.h"
#include "host/starting_copy_wait.h"
#include "host/startup_presentation.h"

class QMessageBox;

namespace orvane {

// Why a launch stops, in the alert's words.
struct LaunchRefusal {
  QString title;
  QString message;
  // The alert's one button.
  QString button;
  // The alert takes the dark appearance.
  bool dark = false;

  bool operator==(const LaunchRefusal&) const = default;
};

// What the launch checks did.
struct PrepareOutcome {
  // A running copy answered and brings its window forward: this start ends.
  bool forwarded = false;
  // The checks ran: a shipping identity.
  bool checked = false;
  std::optional<LaunchRefusal> refusal;
  // The refusal is for another copy of this session: one that may be starting a moment before
  // this one, which the start asks to come forward before it shows the refusal.
  bool otherCopyRuns = false;
  bool shiftLatched = false;
  bool fnSuppressorArmed = false;
};

// The launch checks of the shipping application, run once QApplication exists and before any
// window of the application shows. A development host runs none of them.
namespace shipping_startup {

// The preference that holds the chosen interface language.
inline constexpr QLatin1String kLanguageKey{"lumeth.ui.language"};
// The shortcut kill switch.
inline constexpr QLatin1String kKillSwitchKey{"lumeth.shortcuts.disable-tap"};
// A process with an argument that begins with this is a relaunched child.
inline constexpr QLatin1String kRelaunchArgumentPrefix{"--orvane-relaunch-"};
// How long the Fn suppressor lives after launch unless teardown stops it first.
inline constexpr std::chrono::milliseconds kFnSuppressorAutoStop{1000};

// The refusals of the gate, in the presentation's language and appearance, with a "Quit" button.
LaunchRefusal coexistenceRefusal(const StartupPresentation& presentation,
                                 const QList<qint32>& otherProcessIds);
LaunchRefusal assemblyRefusal(const StartupPresentation& presentation,
                              const QStringList& missingMethods);
// Another copy holds what this start needs and took its request, but never answered: it is
// stopped or stuck, which only ending it mends.
LaunchRefusal unresponsiveRefusal(const StartupPresentation& presentation, qint64 processId);

bool languageAlreadyChosen(LaunchEnvironment& environment);
bool isRelaunchChild(const QStringList& arguments);
// Arms the Fn suppressor when a language was chosen before, this is no relaunched child, the
// kill switch is off, Shift is not held now and the shortcuts in use involve Fn. True when armed.
bool armFnPreflightSuppressorIfNeeded(LaunchEnvironment& environment, const QStringList& arguments);

// A refusal speaks as the settings of the application-data folder say (else as the system).
PrepareOutcome prepare(LaunchEnvironment& environment, const QStringList& arguments);
// Asks a running copy of this session through `ask`, which waits at most the time it is given.
using AskRunningCopy = std::function<AskOutcome(std::chrono::milliseconds timeout)>;
// The start beside another copy of this session: asks the running copy to come forward first,
// then runs prepare. When another copy holds the running-copy lock, waits for it within
// `deadline`: asking it again (it may be starting and not listen yet) and trying the lock again
// (it may be quitting, no longer listening). Once the lock came free the checks run again over
// the new decision; past the deadline the refusal says that the copy does not respond when it
// took a request and never answered, else that it runs.
PrepareOutcome prepareBesideRunningCopy(LaunchEnvironment& environment,
                                        const QStringList& arguments, const AskRunningCopy& ask,
                                        starting_copy::Deadline& deadline);
void teardown(LaunchEnvironment& environment);

// The refusal's critical alert with its one button.
std::unique_ptr<QMessageBox> refusalAlert(const LaunchRefusal& refusal);
// Shows the alert modally and answers the exit status, 1.
int showRefusal(const LaunchRefusal& refusal);
// Logs the refusal to the system log, and to standard error in the alert's words, then
// showRefusal.
int refuse(const LaunchRefusal& refusal);

}  // namespace shipping_startup

}  // namespace orvane
