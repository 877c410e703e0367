#pragma once

#include <QByteArray>
#include <QString>
#include <nlohmann/json.hpp>

namespace orvane {

// Parses a stored document that must be a JSON array ("history.json", "vocabulary.json");
// throws HistoryDecodeException naming `fileName` otherwise.
nlohmann::json parseJsonArrayDocument(const QByteArray& utf8, const QString& fileName);

}  // namespace orvane
