// Feeds arbitrary bytes to the reader of "settings.json": it answers a map, nothing (valid JSON
// that is no object) or a std::exception, and a map it answers is written without failure and
// read back equal, in a canonical form.
#include <exception>
#include <optional>

#include "core/src/settings/settings_json_codec.h"
#include "tests/fuzz/fuzz_check.h"

using namespace orvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::optional<SettingsMap> values;
  try {
    values = decodeSettingsJson(fuzz::bytesOf(data, size));
  } catch (const std::exception&) {
    return 0;  // the store starts empty and copies the file aside
  }
  if (!values)
    return 0;
  const QByteArray written = encodeSettingsJson(*values).toUtf8();
  const std::optional<SettingsMap> again = decodeSettingsJson(written);
  FUZZ_REQUIRE(again && *again == *values);
  FUZZ_REQUIRE(encodeSettingsJson(*again).toUtf8() == written);
  return 0;
}
