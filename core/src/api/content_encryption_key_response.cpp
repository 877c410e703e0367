/*
 * Maps the answer with the content key between JSON and a struct. It does not judge the values;
 * ContentDek::fromResponse checks the algorithm and the key length.
 */
#include "core/src/api/content_encryption_key_response.h"

#include "core/src/api/json_map_reader.h"
#include "core/src/util/json_qt.h"

namespace orvane {

ContentEncryptionKeyResponse ContentEncryptionKeyResponse::fromJson(const nlohmann::json& object) {
  const JsonMapReader r(object);
  ContentEncryptionKeyResponse response;
  response.dekVersion = r.requireInt("dek_version");
  response.key = r.requireString("key");
  response.algorithm = r.requireString("algorithm");
  // Only the block size may be missing. The fallback equals the member's default in the struct, so
  // change both together.
  response.blockSize = r.optionalInt("block_size").value_or(65'536);
  return response;
}

nlohmann::ordered_json ContentEncryptionKeyResponse::toJson() const {
  return nlohmann::ordered_json{{"dek_version", dekVersion},
                                {"key", key},
                                {"algorithm", algorithm},
                                {"block_size", blockSize}};
}

}  // namespace orvane
