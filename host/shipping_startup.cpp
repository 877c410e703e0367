#include "host/shipping_startup.h"

#include <syslog.h>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>

#include "platform/src/plugin/platform_entry.h"

namespace orvane::shipping_startup {

LaunchRefusal coexistenceRefusal(const QList<qint32>& otherProcessIds) {
  QStringList ids;
  for (const qint32 id : otherProcessIds)
    ids << QString::number(id);
  return {
      QStringLiteral("Orvane 已经在运行"),
      QStringLiteral("这台电脑上已经有一个 Orvane 正在运行（进程 ") +
          ids.join(QStringLiteral(", ")) +
          QStringLiteral("）。两个副本会争抢同一份登录凭证与同一个键盘快捷键，结果是两边都被登出、"
                         "同一次按键触发两次。\n\n请先退出正在运行的那一个，再重新打开。")};
}

LaunchRefusal assemblyRefusal(const QStringList& missingMethods) {
  return {QStringLiteral("这个构建不能以正式身份运行"),
          QStringLiteral("原生层缺少正式身份必需的方法：") +
              missingMethods.join(QStringLiteral(", ")) +
              QStringLiteral("。\n\n继续运行会静默降级：偏好会落回 settings.json（正式版读不到），"
                             "快捷键会落回无法表达 Fn 的格式。已停止启动。") +
              QStringLiteral("\n\n开发者请注意：在开发机上出现这条提示，通常是项目里残留了正式版的"
                             "构建配置文件；请先删除它，再重新构建。")};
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
      outcome.refusal = coexistenceRefusal(gate.otherProcessIds);
      return outcome;
    case LaunchGateOutcome::Kind::refuseAssembly:
      outcome.refusal = assemblyRefusal(gate.missingMethods);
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
  const QByteArray line =
      (QStringLiteral("Orvane: 拒绝以正式身份启动 —— %1：%2").arg(refusal.title, refusal.message))
          .toUtf8();
  ::syslog(LOG_ERR, "%s", line.constData());
  std::fprintf(stderr, "%s\n", line.constData());
  std::fflush(stderr);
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
