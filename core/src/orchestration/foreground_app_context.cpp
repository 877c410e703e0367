/*
 * Turns the application in front, if any, into a context and prints it.
 */
#include "core/src/orchestration/foreground_app_context.h"

namespace orvane {

ForegroundAppContext ForegroundAppContext::of(const std::optional<ForegroundApp>& app) {
  if (!app)
    return {};
  const QString name = app->name.trimmed();
  return {app->appId, name.isEmpty() ? std::nullopt : std::optional<QString>(name), app->isConsole};
}

QString ForegroundAppContext::toString() const {
  // The two-argument arg() fills both places in one pass, so a "%2" inside appId stays literal.
  return QStringLiteral("ForegroundAppContext(%1, %2)")
      .arg(appId.value_or(QString()), displayName.value_or(QStringLiteral("uiCurrentApp")));
}

}  // namespace orvane
