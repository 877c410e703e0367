#pragma once

#include <QMap>
#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// The members that carry the application's own identifiers: "client_item_id",
// "client_object_id", "client_request_id", "client_device_id", "client_instance_id".
bool isClientIdentifierKey(QStringView key);

// The body as sent: every string under one of the identifier keys, at any depth, lower-cased
// when that makes it a canonical UUID (other texts are sent as they are); everything else
// unchanged, members in their order.
nlohmann::ordered_json normalizeWireIdentifiers(const nlohmann::ordered_json& value);

// The same rule for the text fields of a multipart form.
QMap<QString, QString> normalizeWireFields(const QMap<QString, QString>& fields);

}  // namespace orvane
