#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "host/launch_environment.h"
#include "host/shipping_startup.h"
#include "host/starting_copy_wait.h"
#include "host/startup_presentation.h"

namespace orvane {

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
  // run: this copy holds the folder's lock (not so where the folder cannot be locked).
  bool locked = false;
  std::optional<LaunchRefusal> refusal;
};

// One copy of the program at a time works on the application-data folder. The runtime folder's
// running-copy check and reopen socket only see copies of the same session; a copy of another
// session of the same person (another XDG_RUNTIME_DIR) over the same home finds the data
// folder's lock held, brings the holder forward through the reopen socket the holder wrote into
// the lock once it listened there, and where it cannot, tells the person, before anything of it
// writes there.
namespace data_folder_gate {

// Asks the copy listening on `socketPath` to reopen, waiting at most `timeout`.
using AskRunningCopy =
    std::function<AskOutcome(const QString& socketPath, std::chrono::milliseconds timeout)>;

// The alert for a folder held by the copy on `holderHost`, in the presentation's language; the
// computer is named when it is known and not `thisHost`.
LaunchRefusal refusal(const StartupPresentation& presentation, const QString& folder,
                      const QString& holderHost, const QString& thisHost);

// Takes the folder's lock; when another copy holds it, asks that copy to reopen through the
// socket it named (only on this computer, where the path means the same). A holder of this
// computer that names no socket yet, or does not answer, may be starting or quitting: the lock
// is tried again and the holder asked again until it answers, the lock comes free or
// `deadline` passed (starting_copy::waitForOtherCopy); then the refusal, which says that the
// holder does not respond when it took a request and never answered. A holder on another
// computer is refused at once. Logs what it decided to standard error.
DataFolderStart claim(LaunchEnvironment& environment, const QString& thisHost,
                      const AskRunningCopy& ask, starting_copy::Deadline& deadline);

}  // namespace data_folder_gate

}  // namespace orvane
