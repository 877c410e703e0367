/*
 * Parses stored text and reports malformed JSON and a top-level value that is not an array through
 * the same HistoryDecodeException, so callers have one type to catch.
 */
#include "core/src/history/json_array_document.h"

#include "core/src/history/history_decode_exception.h"

namespace orvane {

nlohmann::json parseJsonArrayDocument(const QByteArray& utf8, const QString& fileName) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(utf8.cbegin(), utf8.cend());
  } catch (const nlohmann::json::exception& error) {
    throw HistoryDecodeException(QString::fromUtf8(error.what()));
  }
  if (!document.is_array())
    throw HistoryDecodeException(fileName + QStringLiteral(" is not a JSON array"));
  return document;
}

}  // namespace orvane
