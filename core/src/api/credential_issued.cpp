/*
 * Maps the device credential between JSON and a struct. The output of toJson contains the token,
 * so it needs the same secrecy as the struct.
 */
#include "core/src/api/credential_issued.h"

#include "core/src/api/json_body.h"
#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

CredentialIssued CredentialIssued::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  CredentialIssued credential;
  credential.credentialId = r.requireString("credential_id");
  credential.token = r.requireString("token");
  credential.expiresAt = r.optionalString("expires_at");
  credential.scopes = r.stringList("scopes");
  return credential;
}

nlohmann::ordered_json CredentialIssued::toJson() const {
  // Starts as an array, not null, so empty scopes are written as [] while a missing expiry is left
  // out.
  auto scopeList = nlohmann::ordered_json::array();
  for (const QString& scope : scopes)
    scopeList.push_back(scope);
  return jsonBody({
      {"credential_id", credentialId},
      {"token", token},
      {"expires_at", expiresAt},
      {"scopes", scopeList},
  });
}

}  // namespace orvane
