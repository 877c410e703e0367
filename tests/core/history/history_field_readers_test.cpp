/*
 * Checks two families of readers that take a JSON object and a key, all against the one constant
 * document below. The optional readers answer a missing key, a null or a value of another type
 * with an empty result. The strict readers throw instead, and failureOf turns that exception into
 * text so that a table can compare whole messages.
 */
#include "core/src/history/history_field_readers.h"
#include "core/src/api/rfc3339.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <limits>

namespace orvane {
namespace {

using nlohmann::json;

// One member of each kind the documents hold.
const json kMap = json::parse(R"({
  "text": "Hello 你好", "int": 3, "integralReal": 3.0, "real": 3.5, "textThree": "3",
  "big": 1e300, "bool": true, "null": null, "list": [1], "object": {"state": "pending"},
  "date": "2024-01-01 08:00:00+08:00", "fractionDate": "2024-01-01T00:00:00.5Z",
  "badDate": "yesterday"
})");

TEST(HistoryTolerantReaders, GiveTheValueOnlyForTheirOwnType) {
  EXPECT_EQ(optionalString(kMap, "text"), QStringLiteral("Hello 你好"));
  EXPECT_EQ(optionalString(kMap, "int"), std::nullopt);
  EXPECT_EQ(optionalString(kMap, "null"), std::nullopt);
  EXPECT_EQ(optionalString(kMap, "missing"), std::nullopt);

  EXPECT_EQ(optionalInt(kMap, "int"), 3);
  // A real with no fraction counts as an integer, so 3.0 reads as 3, while 3.5 is refused rather
  // than rounded.
  EXPECT_EQ(optionalInt(kMap, "integralReal"), 3);
  EXPECT_EQ(optionalInt(kMap, "real"), std::nullopt);
  EXPECT_EQ(optionalInt(kMap, "textThree"), std::nullopt);
  // 1e300 has no fraction either, but it lies outside every built-in integer type, and converting
  // it would be undefined behaviour.
  EXPECT_EQ(optionalInt(kMap, "big"), std::nullopt);
  // JSON text cannot spell infinity, so this object is built in memory.
  EXPECT_EQ(optionalInt(json{{"inf", std::numeric_limits<double>::infinity()}}, "inf"),
            std::nullopt);

  EXPECT_EQ(optionalDouble(kMap, "int"), 3.0);
  EXPECT_EQ(optionalDouble(kMap, "real"), 3.5);
  EXPECT_EQ(optionalDouble(kMap, "textThree"), std::nullopt);

  EXPECT_EQ(optionalBool(kMap, "bool"), true);
  EXPECT_EQ(optionalBool(kMap, "int"), std::nullopt);

  // Comparing addresses proves that the reader points into the document and makes no copy.
  EXPECT_EQ(optionalList(kMap, "list"), &kMap["list"]);
  EXPECT_EQ(optionalList(kMap, "object"), nullptr);
  EXPECT_EQ(optionalObject(kMap, "object"), &kMap["object"]);
  EXPECT_EQ(optionalObject(kMap, "list"), nullptr);
  EXPECT_EQ(optionalObject(kMap, "null"), nullptr);

  // Stops the test here if the result is empty, because the next line dereferences it.
  ASSERT_TRUE(optionalDate(kMap, "date"));
  // 08:00 at offset +08:00 is 00:00 UTC; the space in place of "T" is accepted too.
  EXPECT_EQ(formatRfc3339(*optionalDate(kMap, "date")), "2024-01-01T00:00:00Z");
  // A fraction of a second makes the whole date unreadable; it is not cut down to 00:00:00.
  EXPECT_EQ(optionalDate(kMap, "fractionDate"), std::nullopt);
  EXPECT_EQ(optionalDate(kMap, "badDate"), std::nullopt);
  EXPECT_EQ(optionalDate(kMap, "int"), std::nullopt);

  // A value that is not an object has no members.
  EXPECT_EQ(optionalString(json::array({"text"}), "text"), std::nullopt);
}

QString failureOf(const std::function<void()>& read) {
  try {
    read();
  } catch (const HistoryDecodeException& e) {
    return e.toString();
  }
  // Matches no expected message, so a reader that fails to throw fails its row.
  return QStringLiteral("<no failure>");
}

TEST(HistoryStrictReaders, NameTheKeyInTheirFailure) {
  EXPECT_EQ(requireString(kMap, "text"), QStringLiteral("Hello 你好"));
  EXPECT_EQ(&requireList(kMap, "list"), &kMap["list"]);
  EXPECT_EQ(formatRfc3339(requireDate(kMap, "date")), "2024-01-01T00:00:00Z");

  // For dates the string check comes first: null gets the same message as from requireString, and
  // only a string that does not parse is quoted in the failure.
  const struct {
    std::function<void()> read;
    const char* failure;
  } cases[] = {
      {[] { requireString(kMap, "int"); },
       R"(HistoryDecodeException: missing or non-string key "int")"},
      {[] { requireString(kMap, "missing"); },
       R"(HistoryDecodeException: missing or non-string key "missing")"},
      {[] { requireList(kMap, "object"); },
       R"(HistoryDecodeException: missing or non-array key "object")"},
      {[] { requireDate(kMap, "null"); },
       R"(HistoryDecodeException: missing or non-string key "null")"},
      {[] { requireDate(kMap, "badDate"); },
       R"(HistoryDecodeException: key "badDate" is not an ISO-8601 second-precision date: yesterday)"},
      {[] { requireDate(kMap, "fractionDate"); },
       R"(HistoryDecodeException: key "fractionDate" is not an ISO-8601 second-precision date: 2024-01-01T00:00:00.5Z)"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureOf(c.read), QString::fromUtf8(c.failure));
}

}  // namespace
}  // namespace orvane
