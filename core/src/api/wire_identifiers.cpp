/*
 * Builds rewritten copies of JSON bodies and form fields, passing the text under identifier keys
 * through normalizeClientUuid. The inputs are left untouched.
 */
#include "core/src/api/wire_identifiers.h"

#include <array>

#include "core/src/api/client_uuid.h"

namespace orvane {

bool isClientIdentifierKey(QStringView key) {
  static const std::array<QString, 5> kKeys{
      QStringLiteral("client_item_id"),     QStringLiteral("client_object_id"),
      QStringLiteral("client_request_id"),  QStringLiteral("client_device_id"),
      QStringLiteral("client_instance_id"),
  };
  for (const auto& known : kKeys) {
    if (key == known)
      return true;
  }
  return false;
}

nlohmann::ordered_json normalizeWireIdentifiers(const nlohmann::ordered_json& value) {
  if (value.is_object()) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [key, member] : value.items()) {
      // Only a string directly under an identifier key is rewritten. An array there is walked like
      // any other member, so the strings inside it stay as they are.
      if (member.is_string() && isClientIdentifierKey(QString::fromStdString(key))) {
        const QString text = QString::fromStdString(member.get_ref<const std::string&>());
        out[key] = normalizeClientUuid(text).toStdString();
      } else {
        out[key] = normalizeWireIdentifiers(member);
      }
    }
    return out;
  }
  if (value.is_array()) {
    auto out = nlohmann::ordered_json::array();
    for (const auto& element : value)
      out.push_back(normalizeWireIdentifiers(element));
    return out;
  }
  // Numbers, booleans, nulls and strings without an identifier key of their own end the recursion
  // here.
  return value;
}

// Looks at the field names only: JSON text held in a field's value is not parsed.
QMap<QString, QString> normalizeWireFields(const QMap<QString, QString>& fields) {
  QMap<QString, QString> out;
  for (auto it = fields.cbegin(); it != fields.cend(); ++it)
    out.insert(it.key(),
               isClientIdentifierKey(it.key()) ? normalizeClientUuid(it.value()) : it.value());
  return out;
}

}  // namespace orvane
