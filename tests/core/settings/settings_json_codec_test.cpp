/*
 * Fixes the text form of the settings file and the rules for reading it back. Encoding turns a map
 * into sorted, indented JSON, and decoding turns bytes into a map of scalars. Numbers need care on
 * both sides, because the file has to keep integers and doubles apart. Decoding has three
 * outcomes: a map, no value for valid JSON that is not an object, and an exception for text that
 * is not valid JSON.
 */
#include "core/src/settings/settings_json_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

// The pairs mark where the notation switches: 1e20 is written out in full and 1e21 with an
// exponent, 0.000001 in full and 1.5e-7 with an exponent. Plain forms always carry a decimal
// point, so 1.0 never becomes 1.
TEST(SettingsDouble, ShortestRoundTripFormMarkedAsDouble) {
  const std::vector<std::pair<double, const char*>> cases = {
      {1.0, "1.0"},
      {-2.0, "-2.0"},
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {0.1, "0.1"},
      {-2.5, "-2.5"},
      {1714000000.123, "1714000000.123"},
      {1e20, "100000000000000000000.0"},
      {1e21, "1e+21"},
      {1.2345e22, "1.2345e+22"},
      {0.000001, "0.000001"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e+308"},
      {1.0 / 3.0, "0.3333333333333333"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(formatSettingsDouble(value).toStdString(), text);
    // Reads back as the same double, and as a double rather than an integer.
    const auto decoded = decodeSettingsJson(QByteArray("{\"v\": ") + text + "}");
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->at("v"), SettingsValue(value)) << text;
  }
}

TEST(SettingsJsonEncoding, EmptyStoreIsAnEmptyObject) {
  EXPECT_EQ(encodeSettingsJson({}), "{}");
}

TEST(SettingsJsonEncoding, SortedIndentedMembersWithoutTrailingNewline) {
  // Order goes by character code, not by alphabet: capital B precedes a, and the accented letter
  // follows z. Control characters are escaped, while other non-ASCII text is written as it is.
  const SettingsMap values = {
      {"z", QString("tab\there \"quoted\" back\\slash\nline \u0001 \u4e2d")},
      {"a", true},
      {"B", qint64(-7)},
      {"\u00e9", 1.0},
      {"m", false},
  };
  EXPECT_EQ(encodeSettingsJson(values).toStdString(),
            "{\n"
            "  \"B\": -7,\n"
            "  \"a\": true,\n"
            "  \"m\": false,\n"
            "  \"z\": \"tab\\there \\\"quoted\\\" back\\\\slash\\nline \\u0001 \u4e2d\",\n"
            "  \"\u00e9\": 1.0\n"
            "}");
}

TEST(SettingsJsonEncoding, NonFiniteDoubleHasNoFileForm) {
  EXPECT_THROW(encodeSettingsJson({{"a", std::numeric_limits<double>::quiet_NaN()}}),
               SettingsEncodeException);
}

TEST(SettingsJsonDecoding, KeepsScalarsAndDropsEverythingElse) {
  // The last number is 2^64 - 1, too large for a signed 64-bit integer, so it is kept as a double
  // instead of being dropped.
  const auto decoded = decodeSettingsJson(
      R"({"null": null, "list": [1], "object": {"x": 1}, "bool": true, "int": 2,
          "double": 2.0, "string": "s", "huge": 18446744073709551615})");
  ASSERT_TRUE(decoded);
  const SettingsMap expected = {
      {"bool", true},
      {"int", qint64(2)},
      {"double", 2.0},
      {"string", QString("s")},
      {"huge", 18446744073709551615.0},
  };
  EXPECT_EQ(*decoded, expected);
}

TEST(SettingsJsonDecoding, NonObjectsAndInvalidDocuments) {
  EXPECT_EQ(decodeSettingsJson("[1, 2]"), std::nullopt);
  EXPECT_EQ(decodeSettingsJson("\"text\""), std::nullopt);
  EXPECT_THROW(decodeSettingsJson("{\"a\": tru"), std::exception);
  EXPECT_THROW(decodeSettingsJson(""), std::exception);
  EXPECT_EQ(decodeSettingsJson("{\"a\": 1e400}"), SettingsMap());  // no double holds it: dropped
  EXPECT_THROW(decodeSettingsJson("{\"a\": 01e400}"), std::exception);    // not a JSON number
  EXPECT_THROW(decodeSettingsJson("{\"a\": \"\xff\"}"), std::exception);  // not UTF-8
}

}  // namespace
}  // namespace orvane
