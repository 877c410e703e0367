#include "platform/src/plugin/launch_entry.h"

#include <QByteArray>
#include <QStringList>

#include "platform/src/app/fn_preflight_suppressor.h"
#include "platform/src/app/info_json_host_bundle.h"
#include "platform/src/app/process_launch_state.h"

namespace {

using namespace orvane::platform;

const InfoJsonHostBundle& hostBundle() {
  static const InfoJsonHostBundle bundle =
      InfoJsonHostBundle::load(InfoJsonHostBundle::installedPath());
  return bundle;
}

FnPreflightSuppressor& fnSuppressor() {
  static FnPreflightSuppressor suppressor;
  return suppressor;
}

const LaunchGateDecision& decision() {
  return process_launch::evaluateHostGate(hostBundle().identifier());
}

}  // namespace

extern "C" int orvaneHostIsShipping(void) {
  return hostKindFor(hostBundle().identifier()) == OrvaneHostKind::shipping ? 1 : 0;
}

extern "C" int orvaneLaunchGateEvaluate(void) {
  switch (decision().kind) {
    case LaunchDecision::refuseCoexistence:
      return OrvaneLaunchGateRefuseCoexistence;
    case LaunchDecision::refuseAssembly:
      return OrvaneLaunchGateRefuseAssembly;
    case LaunchDecision::proceed:
      break;
  }
  return OrvaneLaunchGateProceed;
}

extern "C" const char* orvaneLaunchGateDetail(void) {
  static const QByteArray detail = [] {
    const LaunchGateDecision& gate = decision();
    QStringList parts = gate.missingMethods;
    for (const qint32 id : gate.otherProcessIds)
      parts << QString::number(id);
    return parts.join(QLatin1Char(',')).toUtf8();
  }();
  return detail.constData();
}

extern "C" int orvaneLaunchProbeSample(void) {
  return process_launch::sampleShift() ? 1 : 0;
}

extern "C" void orvaneLaunchProbeRecordMainFrameRestored(int restored) {
  process_launch::recordMainFrameRestored(restored != 0);
}

extern "C" void orvaneFnPreflightStart(double autoStopAfterSeconds) {
  fnSuppressor().start(autoStopAfterSeconds);
}

extern "C" void orvaneFnPreflightStop(void) {
  fnSuppressor().stop();
}

extern "C" void orvaneFnBehaviorRestore(void) {
  FnSystemBehaviorMigration::runIfNeeded(QStringLiteral("Lumeth"));
}
