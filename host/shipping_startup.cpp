#include "host/shipping_startup.h"

#include <syslog.h>
#include <QMessageBox>
#include <QPushButton>

#include "host/host_log.h"
#include "platform/src/plugin/platform_entry.h"

namespace orvane::shipping_startup {

namespace {

LaunchRefusal refusalOf(const StartupPresentation& presentation, const QString& titleKey,
                        const QString& messageKey, const LocalizedArgs& args) {
  LaunchRefusal refusal;
  refusal.title = startup_presentation::text(presentation, titleKey);
  refusal.message = startup_presentation::text(presentation, messageKey, args);
  refusal.button = startup_presentation::text(presentation, QStringLiteral("launchRefusedQuit"));
  refusal.dark = presentation.scheme == LumethColorScheme::dark;
  return refusal;
}

// The start ends: a running copy comes forward for it.
PrepareOutcome forwardedOutcome() {
  PrepareOutcome outcome;
  outcome.forwarded = true;
  return outcome;
}

}  // namespace

LaunchRefusal coexistenceRefusal(const StartupPresentation& presentation,
                                 const QList<qint32>& otherProcessIds) {
  QStringList ids;
  for (const qint32 id : otherProcessIds)
    ids << QString::number(id);
  // The title of the data folder's refusal says the same: Orvane is already running.
  return refusalOf(presentation, QStringLiteral("dataFolderInUseTitle"),
                   QStringLiteral("launchRefusedRunningMessage"),
                   {{QStringLiteral("processIds"), ids.join(QStringLiteral(", "))}});
}

LaunchRefusal unresponsiveRefusal(const StartupPresentation& presentation, qint64 processId) {
  return refusalOf(presentation, QStringLiteral("launchRefusedNotRespondingTitle"),
                   QStringLiteral("launchRefusedNotRespondingMessage"),
                   {{QStringLiteral("processIds"), QString::number(processId)}});
}

LaunchRefusal assemblyRefusal(const StartupPresentation& presentation,
                              const QStringList& missingMethods) {
  return refusalOf(presentation, QStringLiteral("launchRefusedAssemblyTitle"),
                   QStringLiteral("launchRefusedAssemblyMessage"),
                   {{QStringLiteral("methodNames"), missingMethods.join(QStringLiteral(", "))}});
}

bool languageAlreadyChosen(LaunchEnvironment& environment) {
  const std::optional<QString> language = environment.storedString(kLanguageKey);
  return language && !language->isEmpty();
}

bool isRelaunchChild(const QStringList& arguments) {
  for (const QString& argument : arguments) {
    if (argument.startsWith(kRelaunchArgumentPrefix))
      return true;
  }
  return false;
}

bool armFnPreflightSuppressorIfNeeded(LaunchEnvironment& environment,
                                      const QStringList& arguments) {
  if (!languageAlreadyChosen(environment) || isRelaunchChild(arguments) ||
      environment.storedFlag(kKillSwitchKey))
    return false;
  if (environment.shiftHeldNow())
    return false;
  if (!environment.preflightInvolvesFn())
    return false;
  environment.armFnSuppressor(kFnSuppressorAutoStop);
  return true;
}

PrepareOutcome prepare(LaunchEnvironment& environment, const QStringList& arguments) {
  PrepareOutcome outcome;
  if (!environment.isShipping())
    return outcome;
  outcome.checked = true;
  const LaunchGateOutcome gate = environment.evaluateGate();
  switch (gate.kind) {
    case LaunchGateOutcome::Kind::refuseCoexistence:
      outcome.refusal = coexistenceRefusal(
          startup_presentation::presentationIn(environment.appDataFolder()), gate.otherProcessIds);
      outcome.otherCopyRuns = true;
      return outcome;
    case LaunchGateOutcome::Kind::refuseAssembly:
      outcome.refusal = assemblyRefusal(
          startup_presentation::presentationIn(environment.appDataFolder()), gate.missingMethods);
      return outcome;
    case LaunchGateOutcome::Kind::proceed:
      break;
  }
  outcome.shiftLatched = environment.sampleShiftLatch();
  // The program arguments include the program itself, which never carries the prefix.
  outcome.fnSuppressorArmed = armFnPreflightSuppressorIfNeeded(environment, arguments);
  environment.restoreFnBehaviorInBackground();
  return outcome;
}

PrepareOutcome prepareBesideRunningCopy(LaunchEnvironment& environment,
                                        const QStringList& arguments, const AskRunningCopy& ask,
                                        starting_copy::Deadline& deadline) {
  const AskOutcome firstAsk = ask(deadline.forATry());
  if (firstAsk == AskOutcome::answered)
    return forwardedOutcome();
  PrepareOutcome outcome = prepare(environment, arguments);
  if (!outcome.otherCopyRuns)
    return outcome;
  using starting_copy::Take;
  const starting_copy::WaitEnd end = starting_copy::waitForOtherCopy(
      [&environment] {
        return environment.retryGate().kind == LaunchGateOutcome::Kind::refuseCoexistence
                   ? Take::held
                   : Take::taken;
      },
      ask, deadline, firstAsk == AskOutcome::silent);
  switch (end.kind) {
    case starting_copy::WaitEnd::Kind::answered:
      hostLog(
          QStringLiteral("another copy of this session was starting; brought it forward once it "
                         "answered"));
      return forwardedOutcome();
    case starting_copy::WaitEnd::Kind::taken:
      hostLog(QStringLiteral("the copy that held the running-copy lock has ended; starting"));
      return prepare(environment, arguments);
    case starting_copy::WaitEnd::Kind::hopeless:
    case starting_copy::WaitEnd::Kind::passed:
      break;
  }
  const LaunchGateOutcome gate = environment.evaluateGate();
  hostLog(
      QStringLiteral("another copy of this session (process %1) holds the running-copy lock and "
                     "%2; not starting")
          .arg(gate.otherProcessIds.isEmpty() ? QStringLiteral("(unknown)")
                                              : QString::number(gate.otherProcessIds.front()),
               end.unresponsive ? QStringLiteral("does not answer")
                                : QStringLiteral("cannot be reached")));
  if (end.unresponsive && !gate.otherProcessIds.isEmpty()) {
    outcome.refusal =
        unresponsiveRefusal(startup_presentation::presentationIn(environment.appDataFolder()),
                            gate.otherProcessIds.front());
  }
  return outcome;
}

void teardown(LaunchEnvironment& environment) {
  if (environment.isShipping())
    environment.stopFnSuppressor();
}

std::unique_ptr<QMessageBox> refusalAlert(const LaunchRefusal& refusal) {
  auto alert = std::make_unique<QMessageBox>();
  alert->setIcon(QMessageBox::Critical);
  alert->setWindowTitle(QStringLiteral("Orvane"));
  alert->setText(refusal.title);
  alert->setInformativeText(refusal.message);
  QPushButton* quit = alert->addButton(refusal.button, QMessageBox::AcceptRole);
  alert->setDefaultButton(quit);
  orvanePlatformApplyDialogAppearance(alert.get(), refusal.dark ? 1 : 0);
  // The running copy may bring its window to the front while the alert shows (it was asked to
  // reopen): the alert stays above it.
  alert->setWindowFlag(Qt::WindowStaysOnTopHint);
  return alert;
}

int refuse(const LaunchRefusal& refusal) {
  const QByteArray systemLine =
      (QStringLiteral("Orvane: 拒绝以正式身份启动 —— %1：%2").arg(refusal.title, refusal.message))
          .toUtf8();
  ::syslog(LOG_ERR, "%s", systemLine.constData());
  // Whoever started it from a terminal reads there what the alert says.
  hostLog(refusal.title + QLatin1Char('\n') + refusal.message);
  return showRefusal(refusal);
}

int showRefusal(const LaunchRefusal& refusal) {
  const std::unique_ptr<QMessageBox> alert = refusalAlert(refusal);
  alert->show();
  alert->raise();
  alert->activateWindow();
  alert->exec();
  // Whatever the answer: nothing of the application has shown, and it does not start.
  return 1;
}

}  // namespace orvane::shipping_startup
