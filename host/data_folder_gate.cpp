#include "host/data_folder_gate.h"

#include <cstdio>

namespace orvane::data_folder_gate {

namespace {

using startup_presentation::text;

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

DataFolderStart claim(LaunchEnvironment& environment, const QString& thisHost,
                      const AskRunningCopy& ask, WaitClock& clock) {
  starting_copy::Deadline deadline(clock, starting_copy::kAnswerWait);
  int tries = 0;
  while (true) {
    const DataFolderLockOutcome lock = environment.lockDataFolder();
    ++tries;
    switch (lock.state) {
      case DataFolderLockOutcome::State::taken:
        if (tries > 1)
          log(QStringLiteral("the data folder %1 came free while this start waited for its holder")
                  .arg(lock.folder));
        return {DataFolderStart::Kind::run, true, std::nullopt};
      case DataFolderLockOutcome::State::unavailable:
        log(QStringLiteral("the data folder %1 cannot be locked (%2); starting without the lock")
                .arg(lock.folder, lock.failure));
        return {};
      case DataFolderLockOutcome::State::heldElsewhere:
        break;
    }
    // A socket path names a place on the holder's computer only.
    const bool otherComputer = !lock.holderHost.isEmpty() && lock.holderHost != thisHost;
    if (!otherComputer && !lock.holderReopenSocket.isEmpty() &&
        ask(lock.holderReopenSocket, deadline.forATry())) {
      log(QStringLiteral("the data folder %1 is in use by another copy (%2); brought it forward "
                         "instead of starting")
              .arg(lock.folder, holderName(lock)));
      return {DataFolderStart::Kind::forwarded, false, std::nullopt};
    }
    if (otherComputer || deadline.passed()) {
      log(QStringLiteral("the data folder %1 is in use by another copy (%2) that cannot be "
                         "reached through %3; not starting")
              .arg(lock.folder, holderName(lock),
                   lock.holderReopenSocket.isEmpty() ? QStringLiteral("(no socket)")
                                                     : lock.holderReopenSocket));
      return {DataFolderStart::Kind::refused, false,
              refusal(startup_presentation::presentationIn(lock.folder), lock.folder,
                      lock.holderHost, thisHost)};
    }
    // The holder may be starting: it names its socket once it listens there.
    deadline.pauseBeforeRetry();
  }
}

}  // namespace orvane::data_folder_gate
