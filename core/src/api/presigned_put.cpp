/*
 * Reads an upload address from JSON: "url" is required, while an absent method becomes "PUT" and
 * absent headers an empty map.
 */
#include "core/src/api/presigned_put.h"

#include "core/src/api/json_map_reader.h"

namespace orvane {

PresignedPut PresignedPut::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  PresignedPut put;
  put.url = r.requireString("url");
  put.method = r.optionalString("method").value_or(QStringLiteral("PUT"));
  put.expiresAt = r.optionalString("expires_at");
  put.requiredHeaders = r.optionalStringMap("required_headers").value_or(QMap<QString, QString>());
  return put;
}

}  // namespace orvane
