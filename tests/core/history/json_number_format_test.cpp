/*
 * Pins how numbers are written in JSON documents. A table fixes the layout of chosen values,
 * random bit patterns show that finite doubles survive a round trip through the parser, and a last
 * test sends non-finite values through the document encoder. Files are compared byte for byte
 * elsewhere, so both the exact text and the value matter.
 */
#include "core/src/history/json_number_format.h"
#include "core/src/history/pretty_sorted_json.h"

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <bit>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

TEST(JsonNumberFormat, FollowsTheLayoutRules) {
  // Whole numbers stay bare below 1e15 in magnitude, carry ".0" from there, and switch to an
  // exponent at 1e21. Small fractions keep plain digits down to 0.000001; 1e-7 takes an exponent.
  const struct {
    double number;
    const char* text;
  } cases[] = {
      {3.0, "3"},
      {-0.0, "0"},
      {250000.0, "250000"},
      {999999999999999.0, "999999999999999"},
      {-999999999999999.0, "-999999999999999"},
      {1e15, "1000000000000000.0"},
      {-1e15, "-1000000000000000.0"},
      {123456789012345680000.0, "123456789012345680000.0"},
      {1e21, "1e+21"},
      {-2.5e22, "-2.5e+22"},
      {0.5, "0.5"},
      {12.5, "12.5"},
      {-12.5, "-12.5"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1234.5678, "1234.5678"},
      {0.000001, "0.000001"},
      {0.0000012345, "0.0000012345"},
      {1.5e-7, "1.5e-7"},
      {1e-7, "1e-7"},
      {5e-324, "5e-324"},
      {1e300, "1e+300"},
      {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
      // Non-finite reals: an infinity saturates to the largest finite double, NaN is null.
      {std::numeric_limits<double>::infinity(), "1.7976931348623157e+308"},
      {-std::numeric_limits<double>::infinity(), "-1.7976931348623157e+308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(formatJsonNumber(c.number), c.text) << c.text;
  // The integer overload keeps all its digits and adds no ".0", even beyond 1e15.
  EXPECT_EQ(formatJsonNumber(qint64(-42)), "-42");
  EXPECT_EQ(formatJsonNumber(std::numeric_limits<qint64>::min()), "-9223372036854775808");
}

TEST(JsonNumberFormat, EveryFiniteDoubleReadsBackExactly) {
  // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
  QRandomGenerator random(20240610);
  for (int i = 0; i < 20000; ++i) {
    const double number = std::bit_cast<double>(random.generate64());
    // Random bits can also form infinities and NaN, which by design do not read back as
    // themselves.
    if (!std::isfinite(number))
      continue;
    const QString text = formatJsonNumber(number);
    const auto parsed = nlohmann::json::parse(text.toStdString());
    ASSERT_TRUE(parsed.is_number()) << text.toStdString();
    ASSERT_EQ(parsed.get<double>(), number) << text.toStdString();
  }
}

TEST(JsonNumberFormat, NonFiniteNumbersLeaveAParsableDocument) {
  const nlohmann::json value = {{"up", std::numeric_limits<double>::infinity()},
                                {"nan", std::numeric_limits<double>::quiet_NaN()}};
  const auto reparsed = nlohmann::json::parse(encodePrettySortedJson(value));
  EXPECT_EQ(reparsed["up"].get<double>(), std::numeric_limits<double>::max());
  EXPECT_TRUE(reparsed["nan"].is_null());
}

}  // namespace
}  // namespace orvane
