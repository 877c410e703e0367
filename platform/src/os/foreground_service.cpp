/*
 * Encodes a foreground application as a map, inserting an optional field only if it is set, so an
 * absent key means unknown rather than empty.
 */
#include "platform/src/os/foreground_service.h"

namespace orvane::platform {

engine::EncodableMap describeForegroundApplication(const ForegroundApplication& application) {
  engine::EncodableMap map{{QStringLiteral("name"), application.name},
                           {QStringLiteral("isConsole"), false}};
  if (application.appId)
    map.insert(QStringLiteral("appId"), *application.appId);
  if (application.processPath)
    map.insert(QStringLiteral("processPath"), *application.processPath);
  return map;
}

}  // namespace orvane::platform
