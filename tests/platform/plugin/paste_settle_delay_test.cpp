// The settle delay that "pasteIntoForeground" reads: deliveries run one after another, so a
// delay of days would hold every later paste and clipboard write.

#include <gtest/gtest.h>

#include <limits>

#include "tests/platform/plugin/plugin_harness.h"

namespace orvane::platform {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using testing::PlatformHarness;

struct SettleRow {
  const char* name;
  EncodableValue delay;  // null: the key is left out
  qint64 expected;
};

class PasteSettleDelays : public ::testing::TestWithParam<SettleRow> {};

TEST_P(PasteSettleDelays, AreReadAndBounded) {
  PlatformHarness harness;
  EncodableMap arguments{{"text", "hi"}};
  // Leaves the key out for a null delay, so the "Absent" row tests the default of 120 and not an
  // explicit null.
  if (!GetParam().delay.isNull())
    arguments.insert("settleDelayMs", GetParam().delay);
  harness.ask("pasteIntoForeground", arguments);
  // Must stop the test when nothing was delivered, because back() on an empty container is
  // undefined.
  ASSERT_FALSE(harness.services.delivery->deliveries.empty());
  EXPECT_EQ(harness.services.delivery->deliveries.back().settleDelayMs, GetParam().expected);
}

// Held in 64 bits so that kIntMax + 1 gives 2147483648 below; in a plain int the addition would
// overflow.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

// Results stay within 0 to 10000. The large values catch narrowing before the bound is applied:
// 2^32 + 1 cut to 32 bits would be 1 and look like a valid delay, where 10000 is expected. The
// same number sent as text has to end at the same bound.
INSTANTIATE_TEST_SUITE_P(
    Table, PasteSettleDelays,
    ::testing::Values(SettleRow{"Absent", EncodableValue(), 120}, SettleRow{"Negative", -5, 0},
                      SettleRow{"Zero", 0, 0}, SettleRow{"Usual", 250, 250},
                      SettleRow{"AtTheBound", 10'000, 10'000},
                      SettleRow{"BeyondTheBound", 10'001, 10'000},
                      SettleRow{"TwoToThe31", std::int64_t{kIntMax + 1}, 10'000},
                      SettleRow{"TwoToThe32PlusOne", std::int64_t{(std::int64_t{1} << 32) + 1},
                                10'000},
                      SettleRow{"Largest", std::numeric_limits<std::int64_t>::max(), 10'000},
                      SettleRow{"HugeText", "4294967297", 10'000}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orvane::platform
