#pragma once

#include <QString>
#include <nlohmann/json.hpp>

#include "engine/src/encodable_value.h"

namespace orvane::test {

// A channel value as JSON that keeps its kinds apart: integers stay integers and doubles are
// written with a fraction ("2.0"), so a golden file notices a double sent where an integer
// belongs. Map keys come out sorted.
nlohmann::json toJson(const engine::EncodableValue& value);

// Compares `actual`, dumped sorted with two spaces of indentation, with the file at
// `relativePath` below the source tree. With ORVANE_WRITE_GOLDEN=1 in the environment the
// file is written instead (then review the change before committing it).
void expectGoldenJson(const QString& relativePath, const nlohmann::json& actual);

}  // namespace orvane::test
