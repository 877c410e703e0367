/*
 * Compares the exact text that encodePrettySortedJson and encodeJsonString produce with
 * hand-written strings. The expected texts fix the layout: two-space indents, " : " after a key,
 * empty containers on one line, no final line break, and keys ordered by UTF-16 code unit. The
 * string cases run through both functions, so the two cannot come to escape differently. The
 * remaining tests cover a value JSON has no form for, and a document that must encode to the same
 * text again after being parsed.
 */
#include "core/src/history/pretty_sorted_json.h"
#include "core/src/util/invalid_argument_exception.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using nlohmann::json;
using namespace Qt::Literals::StringLiterals;

TEST(PrettySortedJson, WritesTheNineLineExample) {
  // The doubled braces around "x" matter: {{"x", "y"}} is an object with one member, while {"x",
  // "y"} would become an array of two strings.
  const json value = json::array({{{"b", 1}, {"a", json::array()}, {"c", {{"x", "y"}}}}});
  EXPECT_EQ(encodePrettySortedJson(value),
            "[\n"
            "  {\n"
            "    \"a\" : [],\n"
            "    \"b\" : 1,\n"
            "    \"c\" : {\n"
            "      \"x\" : \"y\"\n"
            "    }\n"
            "  }\n"
            "]");
}

// A whole double loses its fraction (3.0 gives "3"), and 18446744073709551615, the largest
// unsigned 64-bit value, must not pass through a signed type. Only a container that is itself
// empty stays on one line: an array holding [] and {} still breaks.
TEST(PrettySortedJson, WritesScalarsAndEmptyContainersInline) {
  const struct {
    json value;
    const char* text;
  } cases[] = {
      {nullptr, "null"},
      {true, "true"},
      {false, "false"},
      {-12, "-12"},
      {json(18446744073709551615ull), "18446744073709551615"},
      {3.0, "3"},
      {0.5, "0.5"},
      {"a/b", "\"a/b\""},
      {json::array(), "[]"},
      {json::object(), "{}"},
      {json::array({json::array(), json::object()}), "[\n  [],\n  {}\n]"},
      {{{"m", json::object()}}, "{\n  \"m\" : {}\n}"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(encodePrettySortedJson(c.value), c.text) << c.value.dump();
}

// The json type already keeps its keys in UTF-8 byte order, which agrees with UTF-16 order for the
// ASCII keys here. Only the mixed case below can show that the encoder sorts by itself.
TEST(PrettySortedJson, SortsKeysByUtf16CodeUnits) {
  EXPECT_EQ(encodePrettySortedJson({{"a", 1}, {"_b", 2}, {"Z", 3}}),
            "{\n  \"Z\" : 3,\n  \"_b\" : 2,\n  \"a\" : 1\n}");
  EXPECT_EQ(encodePrettySortedJson({{"audioFilePath", 1}, {"audioDurationSeconds", 2}}),
            "{\n  \"audioDurationSeconds\" : 2,\n  \"audioFilePath\" : 1\n}");
  // U+1F600 is the surrogate pair D83D DE00 in UTF-16, which sorts before U+E000 and U+FFFD
  // although its code point (and its UTF-8 bytes) sort after them.
  const json mixed = {{"\xEE\x80\x80", 1},
                      {"\xF0\x9F\x98\x80", 2},
                      {"\xEF\xBF\xBD", 3},
                      {"\xE4\xB8\xAD", 4},
                      {"z", 5}};
  // The first units rise as 007A, 4E2D, D83D, E000, FFFD. In byte order the emoji would come last,
  // because its first byte F0 is above EE and EF.
  EXPECT_EQ(encodePrettySortedJson(mixed),
            "{\n"
            "  \"z\" : 5,\n"
            "  \"\xE4\xB8\xAD\" : 4,\n"
            "  \"\xF0\x9F\x98\x80\" : 2,\n"
            "  \"\xEE\x80\x80\" : 1,\n"
            "  \"\xEF\xBF\xBD\" : 3\n"
            "}");
}

TEST(JsonStringEncoding, EscapesOnlyQuoteBackslashAndControlUnits) {
  const struct {
    QString text;
    QString encoded;
  } cases[] = {
      {u"\t\"\\\u0007é"_s, u"\"\\t\\\"\\\\\\u0007é\""_s},
      {u"\b\f\n\r"_s, u"\"\\b\\f\\n\\r\""_s},
      {QString(QChar(0)) + QChar(31), u"\"\\u0000\\u001f\""_s},
      {u"/\u007f中😀"_s, u"\"/\u007f中😀\""_s},
      {QString(), u"\"\""_s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(encodeJsonString(c.text), c.encoded) << c.text.toStdString();
    // The document writer spells strings the same way, in UTF-8.
    EXPECT_EQ(QString::fromStdString(encodePrettySortedJson(json(c.text.toStdString()))),
              c.encoded);
  }
}

TEST(PrettySortedJson, RefusesValuesJsonCannotHold) {
  try {
    // The binary value sits inside an object, so the refusal has to come out of the walk through
    // the members, not just from a check of the top value.
    encodePrettySortedJson({{"blob", json::binary({1, 2})}});
    ADD_FAILURE();
  } catch (const InvalidArgumentException& e) {
    EXPECT_EQ(e.message(), "unsupported JSON value: binary");
  }
}

TEST(PrettySortedJson, RoundTripsThroughTheParser) {
  const json document = json::parse(R"([
    {"id": "A1", "createdAt": "2024-06-10T06:13:20Z", "mode": "multiSpeaker",
     "text": "第一行\n\t\"quoted\" \\ back\u0001 😀 \ue000", "audioDurationSeconds": 12.5,
     "whole": 250000.0, "big": 1e15, "huge": 1e21, "tiny": 1.5e-7, "negZero": -0.0,
     "ints": [0, -1, 9223372036854775807, 18446744073709551615, -9223372036854775808],
     "segments": [{"startTime": 0.1, "endTime": 3, "speakerId": "Speaker 1"}],
     "nested": {"a": {"b": {"c": []}}, "e": {}}, "flag": true, "nothing": null}
  ])");
  // The encoder's first output, not the source text, is the reference, since key order and spacing
  // change on the first pass. A whole double such as 250000.0 may also come back from the parser
  // as an integer and must still encode alike.
  const std::string first = encodePrettySortedJson(document);
  const json reparsed = json::parse(first);
  EXPECT_EQ(encodePrettySortedJson(reparsed), first);
  // Equal texts alone would not notice a number already altered by the first encoding, so the
  // extreme values are also compared with the originals.
  EXPECT_EQ(reparsed[0]["huge"].get<double>(), 1e21);
  EXPECT_EQ(reparsed[0]["tiny"].get<double>(), 1.5e-7);
}

}  // namespace
}  // namespace orvane
