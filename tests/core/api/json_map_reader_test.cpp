/*
 * Checks how JsonMapReader turns the members of a parsed JSON object into typed values, and which
 * exception a bad member raises. Most of it is one table: run puts a JSON value under "k", applies
 * a reader to it, and reduces the value or the exception to a text through the show overloads, so
 * that results of different types fit one column. Lists of records and input that is no object
 * have tests of their own, as they need more than the single member.
 */
#include "core/src/api/json_map_reader.h"
#include "core/src/api/date_format_exception.h"
#include "core/src/api/rfc3339.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>

namespace orvane {
namespace {

using nlohmann::json;
using Read = std::function<QString(const JsonMapReader&)>;

// In angle brackets, so that it cannot be mistaken for one of the values read in the table.
const QString kAbsent = QStringLiteral("<absent>");

template <typename T>
QString show(const T& value) {
  // With if constexpr just the branch for T is compiled, so each can use operations the other
  // types lack. An Instant is shown as whole seconds plus the microseconds within the second,
  // since formatRfc3339 drops the fraction: 04:05.123456 ends in "04:05Z+123456".
  if constexpr (std::is_same_v<T, QString>)
    return value;
  else if constexpr (std::is_same_v<T, bool>)
    return value ? QStringLiteral("true") : QStringLiteral("false");
  else if constexpr (std::is_same_v<T, qint64>)
    return QString::number(value);
  else if constexpr (std::is_same_v<T, Instant>)
    return formatRfc3339(value) + u'+' + QString::number(microsSinceEpoch(value) % 1000000);
  else if constexpr (std::is_same_v<T, json>)
    return QString::fromStdString(value.dump());
  else if constexpr (std::is_same_v<T, QStringList>)
    return u'[' + value.join(u',') + u']';
  else if constexpr (std::is_same_v<T, QMap<QString, QString>>) {
    QStringList parts;
    // QMap iterates in key order, so the text does not depend on the order of the members in the
    // JSON.
    for (auto it = value.begin(); it != value.end(); ++it)
      parts << it.key() + u'=' + it.value();
    return u'{' + parts.join(u',') + u'}';
  }
}

template <typename T>
QString show(const std::optional<T>& value) {
  return value ? show(*value) : kAbsent;
}

// For readers that return a pointer to the object found, where a null pointer means absent.
QString show(const json* value) {
  return value ? show(*value) : kAbsent;
}

struct Case {
  const char* member;  // JSON text of the member "k", or nullptr for a map without it
  const char* reader;
  Read read;
  QString expected;  // the value shown, or the failure as "<Type>: <message>"
};

// Expands to two initializers, the call as text and a lambda that makes it, and so fills both
// reader and read of a Case. That is why each row appears to have one value too few.
#define READER(call) #call, [](const JsonMapReader& r) { return show(r.call); }

const QString kMissing = QStringLiteral("JsonFieldException: 缺少字段 k");
const QString kWrongType = QStringLiteral("JsonFieldException: 字段类型错误 k");

QString run(const Case& c) {
  // The inner pair starts with a string, which makes nlohmann::json build an object and not an
  // array. The map is a local that lives until the reader is done with it.
  const json map = c.member ? json{{"k", json::parse(c.member)}} : json::object();
  try {
    return c.read(JsonMapReader(map));
  } catch (const JsonFieldException& e) {
    return QStringLiteral("JsonFieldException: ") + e.message();
  } catch (const DateFormatException& e) {
    return QStringLiteral("DateFormatException: ") + e.message();
  }
}

TEST(JsonMapReader, ReadsEachTypeAndFailsNamingTheMember) {
  // The require readers report a missing, null or mistyped member with the same message; the
  // optional ones treat missing and null as absent and report a wrong type as such. A number with
  // a zero fraction counts as an integer, 42.0 as 42, but 42.5 does not. Dates are converted to
  // UTC and cut to microseconds: 19:04:05.123456789+08:00 becomes 11:04:05 and 123456. An empty
  // text is an absent optional date, while other unreadable text raises DateFormatException.
  const Case cases[] = {
      {R"("x")", READER(requireString("k")), "x"},
      {nullptr, READER(requireString("k")), kMissing},
      {"null", READER(requireString("k")), kMissing},
      {"5", READER(requireString("k")), kMissing},
      {R"("x")", READER(optionalString("k")), "x"},
      {nullptr, READER(optionalString("k")), kAbsent},
      {"null", READER(optionalString("k")), kAbsent},
      {"5", READER(optionalString("k")), kWrongType},

      {"true", READER(requireBool("k")), "true"},
      {nullptr, READER(requireBool("k")), kMissing},
      {R"("true")", READER(requireBool("k")), kMissing},
      {"false", READER(optionalBool("k")), "false"},
      {"1", READER(optionalBool("k")), kWrongType},

      {"42", READER(requireInt("k")), "42"},
      {"42.0", READER(requireInt("k")), "42"},
      {"-7", READER(requireInt("k")), "-7"},
      {"9223372036854775807", READER(requireInt("k")), "9223372036854775807"},
      {"42.5", READER(requireInt("k")), kMissing},
      {R"("42")", READER(requireInt("k")), kMissing},
      {"18446744073709551615", READER(requireInt("k")), kMissing},  // beyond 64 bits
      {"1e300", READER(requireInt("k")), kMissing},
      {"3.0", READER(optionalInt("k")), "3"},
      {"null", READER(optionalInt("k")), kAbsent},
      {"3.5", READER(optionalInt("k")), kWrongType},

      {R"({"a":1})", READER(requireObject("k")), R"({"a":1})"},
      {"[]", READER(requireObject("k")), kMissing},
      {"null", READER(optionalObject("k")), kAbsent},
      {"[]", READER(optionalObject("k")), kWrongType},

      {R"("2025-01-04T19:04:05Z")", READER(requireDate("k")), "2025-01-04T19:04:05Z+0"},
      {nullptr, READER(requireDate("k")), kMissing},
      {"5", READER(requireDate("k")), kMissing},
      {R"("yesterday")", READER(requireDate("k")), "DateFormatException: 非法时间格式 yesterday"},
      {R"("")", READER(optionalDate("k")), kAbsent},
      {R"("2025-01-04T19:04:05.123456789+08:00")", READER(optionalDate("k")),
       "2025-01-04T11:04:05Z+123456"},
      {R"("2025-01-04")", READER(optionalDate("k")),
       "DateFormatException: 非法时间格式 2025-01-04"},
      {"5", READER(optionalDate("k")), kWrongType},

      {nullptr, READER(stringList("k")), "[]"},
      {"null", READER(stringList("k")), "[]"},
      {R"(["a","b"])", READER(stringList("k")), "[a,b]"},
      {R"(["a",1])", READER(stringList("k")), kWrongType},
      {R"("a")", READER(stringList("k")), kWrongType},

      {R"({"s":"x","n":5,"r":2.5,"b":true})", READER(optionalStringMap("k")),
       "{b=true,n=5,r=2.5,s=x}"},
      {nullptr, READER(optionalStringMap("k")), kAbsent},
      {"[]", READER(optionalStringMap("k")), kWrongType},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c), c.expected) << c.reader << " of " << (c.member ? c.member : "<missing>");
  }
}

struct Item {
  QString name;
  // Needed to compare whole vectors of items with EXPECT_EQ.
  bool operator==(const Item&) const = default;
};

Item itemFromJson(const json& object) {
  return Item{JsonMapReader(object).requireString("name")};
}

TEST(JsonMapReader, OptionalListReadsEveryObjectElement) {
  const json map = json::parse(R"({"items":[{"name":"a"},{"name":"b"}],"mixed":[{"name":"a"},3],
                                   "empty":[],"none":null})");
  const JsonMapReader reader(map);
  EXPECT_EQ(reader.optionalList("items", itemFromJson), (std::vector<Item>{{"a"}, {"b"}}));
  // A list that is present but empty stays distinct from one that is null or missing.
  EXPECT_EQ(reader.optionalList("empty", itemFromJson), std::vector<Item>{});
  EXPECT_EQ(reader.optionalList("none", itemFromJson), std::nullopt);
  EXPECT_EQ(reader.optionalList("absent", itemFromJson), std::nullopt);
  // A single element that is no object, here 3, fails the whole list.
  EXPECT_THROW(reader.optionalList("mixed", itemFromJson), JsonFieldException);
  // An element's own failure passes through: the whole answer fails.
  const json bad = json::parse(R"({"items":[{"title":"a"}]})");
  // Caught by hand because the message matters: it names the element's member "name", not the
  // list. ADD_FAILURE covers the case that nothing is thrown.
  try {
    JsonMapReader(bad).optionalList("items", itemFromJson);
    ADD_FAILURE();
  } catch (const JsonFieldException& e) {
    EXPECT_EQ(e.message(), "缺少字段 name");
  }
}

// An array at the top reads like an object without members: optional readers find nothing, and
// required ones fail as for a missing member.
TEST(JsonMapReader, AValueThatIsNoObjectHasNoMembers) {
  const json list = json::array({1, 2});
  const JsonMapReader reader(list);
  EXPECT_EQ(reader.optionalString("k"), std::nullopt);
  EXPECT_THROW(reader.requireString("k"), JsonFieldException);
}

}  // namespace
}  // namespace orvane
