#pragma once

#include <QByteArray>
#include <nlohmann/json.hpp>
#include <type_traits>
#include <utility>

#include "core/src/api/api_exception.h"
#include "core/src/api/transport_error.h"

namespace orvane {

// The answer object of a success body: strict UTF-8, then JSON, then an object. Throws the
// failure of the step that refused it (JsonBodyShapeException for a value that is no object).
nlohmann::json parseJsonObjectBody(const QByteArray& bytes);

// Reads a success body with `fromJson(const nlohmann::json& object)`. An ApiException passes
// unchanged; every other failure (not UTF-8, not JSON, not an object, a missing or mistyped
// member) becomes an ApiException of kind decoding with the failure's text.
template <typename FromJson>
auto decodeJsonBody(const QByteArray& bytes, FromJson&& fromJson)
    -> std::invoke_result_t<FromJson&, const nlohmann::json&> {
  try {
    const nlohmann::json object = parseJsonObjectBody(bytes);
    return fromJson(object);
  } catch (const ApiException&) {
    throw;
  } catch (const std::exception& error) {
    throw ApiException::decoding(failureText(error));
  }
}

}  // namespace orvane
