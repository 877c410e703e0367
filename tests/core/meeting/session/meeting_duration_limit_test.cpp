/*
 * Checks how the maximum meeting length is read from an environment variable holding minutes, and
 * when a recorded time counts as having reached it. A table of values runs through resolve, and a
 * second test calls fromMinutes and isReached directly. An empty optional stands for no limit,
 * which is different from the default of 180 minutes.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <limits>
#include <string>

#include "core/src/meeting/meeting_duration_limit.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

struct LimitCase {
  const char* name;
  std::optional<QString> variable;
  std::optional<Duration> limit;
};

// Test names show the case, not its bytes (the optionals hold uninitialised padding).
void PrintTo(const LimitCase& limitCase, std::ostream* out) {
  *out << limitCase.name;
}

class MeetingDurationLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(MeetingDurationLimitTest, ReadsTheVariable) {
  QProcessEnvironment environment;
  // The absent case leaves the variable out altogether, which is not the same input as an empty
  // string.
  if (GetParam().variable)
    environment.insert(QStringLiteral("LUMETH_MEETING_MAX_MINUTES"), *GetParam().variable);
  EXPECT_EQ(MeetingDurationLimit::resolve(environment), GetParam().limit);
}

// Text that gives no number falls back to the default, while zero, negative and oversized values
// remove the limit. 1e-8 minutes is 0.6 microseconds, which rounds up to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, MeetingDurationLimitTest,
    ::testing::Values(LimitCase{"absent", std::nullopt, Duration(180min)},
                      LimitCase{"empty", QStringLiteral(""), Duration(180min)},
                      LimitCase{"not a number", QStringLiteral("abc"), Duration(180min)},
                      LimitCase{"nan", QStringLiteral("nan"), Duration(180min)},
                      LimitCase{"zero", QStringLiteral("0"), std::nullopt},
                      LimitCase{"negative", QStringLiteral("-5"), std::nullopt},
                      LimitCase{"infinite", QStringLiteral("inf"), std::nullopt},
                      LimitCase{"half a minute", QStringLiteral("0.5"), Duration(30s)},
                      LimitCase{"padded", QStringLiteral(" 90 "), Duration(90min)},
                      LimitCase{"exponent", QStringLiteral("1.5e1"), Duration(15min)},
                      LimitCase{"rounded to the microsecond", QStringLiteral("1e-8"),
                                Duration(1us)},
                      LimitCase{"beyond a duration", QStringLiteral("1e300"), std::nullopt}),
    [](const auto& info) {
      // GoogleTest does not accept spaces in parameter names, so "half a minute" becomes
      // half_a_minute.
      std::string name = info.param.name;
      for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
          c = '_';
      return name;
    });

TEST(MeetingDurationLimit, NotANumberMeansTheDefaultAndNoLimitIsNeverReached) {
  EXPECT_EQ(MeetingDurationLimit::fromMinutes(std::numeric_limits<double>::quiet_NaN()),
            Duration(10800s));
  EXPECT_FALSE(MeetingDurationLimit::isReached(Duration(1000h), std::nullopt));
  // The bound is inclusive: 30 s has reached a 30 s limit, one microsecond less has not.
  EXPECT_FALSE(MeetingDurationLimit::isReached(Duration(30s) - 1us, Duration(30s)));
  EXPECT_TRUE(MeetingDurationLimit::isReached(Duration(30s), Duration(30s)));
}

}  // namespace
}  // namespace orvane
