/*
 * Decides at startup whether this copy may work on the data folder. claim gives
 * starting_copy::waitForOtherCopy two callbacks, one that tries the lock and one that asks the
 * holder to reopen. Both share the latest lock outcome, which afterwards also feeds the log lines
 * and the alert. How the wait ended then becomes run, forwarded or refused.
 */
#include "host/data_folder_gate.h"

#include "host/host_log.h"

namespace orvane::data_folder_gate {

namespace {

using startup_presentation::text;

QString holderName(const DataFolderLockOutcome& lock) {
  return QStringLiteral("process %1 on %2")
      .arg(lock.holderProcessId > 0 ? QString::number(lock.holderProcessId)
                                    : QStringLiteral("(unknown)"),
           lock.holderHost.isEmpty() ? QStringLiteral("(unknown host)") : lock.holderHost);
}

}  // namespace

LaunchRefusal refusal(const StartupPresentation& presentation, const QString& folder,
                      const QString& holderHost, const QString& thisHost) {
  // A holder that left its host out counts as one on this computer, so the alert names no
  // computer.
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
                      const AskRunningCopy& ask, starting_copy::Deadline& deadline) {
  using starting_copy::Take;
  using starting_copy::WaitEnd;
  // Overwritten by each try, so the asking callback and the code after the wait see the holder as
  // it was last read.
  DataFolderLockOutcome lock;
  int tries = 0;
  // A socket path names a place on the holder's computer only.
  const auto otherComputer = [&thisHost, &lock] {
    return !lock.holderHost.isEmpty() && lock.holderHost != thisHost;
  };
  const WaitEnd end = starting_copy::waitForOtherCopy(
      [&] {
        lock = environment.lockDataFolder();
        ++tries;
        // A folder that cannot be locked also ends the wait as taken, since there is no holder to
        // wait for. The switch below tells the two apart.
        if (lock.state != DataFolderLockOutcome::State::heldElsewhere)
          return Take::taken;
        // The holder's socket cannot be reached from here, so asking again would not help.
        return otherComputer() ? Take::hopeless : Take::held;
      },
      [&](std::chrono::milliseconds left) {
        // The holder may be starting: it names its socket once it listens there.
        if (lock.holderReopenSocket.isEmpty())
          return AskOutcome::absent;
        return ask(lock.holderReopenSocket, left);
      },
      deadline);
  switch (end.kind) {
    case WaitEnd::Kind::taken:
      if (lock.state == DataFolderLockOutcome::State::unavailable) {
        hostLog(
            QStringLiteral("the data folder %1 cannot be locked (%2); starting without the lock")
                .arg(lock.folder, lock.failure));
        // The defaults are run with locked false, so the start goes on without claiming to hold
        // the lock.
        return {};
      }
      // A lock that came at the first try is the ordinary case and is not logged.
      if (tries > 1)
        hostLog(
            QStringLiteral("the data folder %1 came free while this start waited for its holder")
                .arg(lock.folder));
      return {DataFolderStart::Kind::run, true, std::nullopt};
    case WaitEnd::Kind::answered:
      hostLog(
          QStringLiteral("the data folder %1 is in use by another copy (%2); brought it forward "
                         "instead of starting")
              .arg(lock.folder, holderName(lock)));
      return {DataFolderStart::Kind::forwarded, false, std::nullopt};
    // In both cases the folder stays with its holder; they share the log line and the refusals
    // below.
    case WaitEnd::Kind::hopeless:
    case WaitEnd::Kind::passed:
      break;
  }
  hostLog(
      QStringLiteral("the data folder %1 is in use by another copy (%2) that %3 through %4; not "
                     "starting")
          .arg(lock.folder, holderName(lock),
               end.unresponsive ? QStringLiteral("does not answer")
                                : QStringLiteral("cannot be reached"),
               lock.holderReopenSocket.isEmpty() ? QStringLiteral("(no socket)")
                                                 : lock.holderReopenSocket));
  // Fetched only here because the outcomes above show no alert.
  const StartupPresentation presentation = startup_presentation::presentationIn(lock.folder);
  // Only a copy of this computer can be stopped or stuck where the person can end it.
  if (end.unresponsive && lock.holderProcessId > 0 && !otherComputer()) {
    return {DataFolderStart::Kind::refused, false,
            shipping_startup::unresponsiveRefusal(presentation, lock.holderProcessId)};
  }
  // An unresponsive holder on this computer also ends here when its process id is unknown, because
  // the other alert is built from that id.
  return {DataFolderStart::Kind::refused, false,
          refusal(presentation, lock.folder, lock.holderHost, thisHost)};
}

}  // namespace orvane::data_folder_gate
