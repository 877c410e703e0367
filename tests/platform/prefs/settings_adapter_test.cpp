/*
 * Checks the settings adapter over an in-memory preferences store. A snapshot declares the keys
 * the application may write and whose outside changes it hears about; a write then coerces each
 * value to its declared type or refuses the whole batch. The table tests cover the coercions and
 * the refusals, and the single tests cover what a snapshot answers and when externalChange is
 * emitted. Most tests therefore call snapshot first, then write or simulate an outside edit, and
 * compare both the store and the collected notices.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/src/services/settings/orvane_settings_adapter.h"
#include "tests/support/platform/memory_native_preferences.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using Type = OrvaneSettingsValueType;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct CoercionRow {
  const char* name;
  Type type;
  // No value at all and a value holding null are separate cases: std::nullopt against
  // EncodableValue(). Both end in a mismatch.
  std::optional<EncodableValue> value;
  std::optional<EncodableValue> stored;  // none: a type mismatch
};

// Lets GoogleTest print the row's name in a failure instead of its raw bytes.
void PrintTo(const CoercionRow& row, std::ostream* out) {
  *out << row.name;
}

class Coercion : public ::testing::TestWithParam<CoercionRow> {};

// Each row runs on a new store and adapter, so "k" starts out absent and a refusal can be
// recognised by its still being absent.
TEST_P(Coercion, StoresTheCoercedValueOrRefusesTheWholeWrite) {
  const CoercionRow& row = GetParam();
  MemoryNativePreferences defaults;
  OrvaneSettingsAdapter adapter(defaults);
  // Without this declaration every row would fail on the whitelist before its value was looked at.
  adapter.snapshot({"k"});
  const std::vector<OrvaneSettingsWrite> writes{{"k", row.type, row.value}};
  if (!row.stored) {
    try {
      adapter.write(writes);
      // Ends the test when the write did not throw, so the refusal rows cannot pass by being
      // accepted.
      FAIL() << "accepted";
    } catch (const OrvaneSettingsError& error) {
      EXPECT_EQ(error.message(),
                QStringLiteral("value does not match type %1 for key k").arg(toWireName(row.type)));
    }
    EXPECT_FALSE(defaults.value("k").has_value());
    return;
  }
  adapter.write(writes);
  const std::optional<EncodableValue> stored = defaults.value("k");
  ASSERT_TRUE(stored.has_value());
  // Compares the kind held as well as the value, so that an integer 1 stored where true belongs is
  // caught by its kind.
  EXPECT_EQ(stored->index(), row.stored->index());
  EXPECT_EQ(*stored, *row.stored);
}

// Builds a row whose write is accepted and leaves the given value in the store.
CoercionRow stores(const char* name, Type type, EncodableValue value, EncodableValue stored) {
  return {name, type, std::move(value), std::move(stored)};
}
// Builds a row whose write must throw; the empty last field selects that branch in the test.
CoercionRow refuses(const char* name, Type type, std::optional<EncodableValue> value) {
  return {name, type, std::move(value), std::nullopt};
}

// Booleans and numbers convert into one another, but text is not parsed: "true" is no bool, and 1
// is no string. Fractions are cut towards zero, so -2.9 gives -2 and not -3. The double
// 9223372036854775808.0 is 2^63, one more than the largest 64-bit integer, and has to be refused
// rather than wrapped. 1e300 is likewise too large for an integer but fits a double. NaN and the
// infinities are refused for both numeric types.
INSTANTIATE_TEST_SUITE_P(
    Rows, Coercion,
    ::testing::Values(stores("string", Type::string, "x", "x"),
                      refuses("number_as_string", Type::string, 1),
                      refuses("missing_value", Type::string, std::nullopt),
                      refuses("null_value", Type::boolean, EncodableValue()),
                      stores("true_as_int", Type::integer, true, std::int64_t{1}),
                      stores("two_as_bool", Type::boolean, 2, true),
                      stores("zero_double_as_bool", Type::boolean, 0.0, false),
                      refuses("text_true_as_bool", Type::boolean, "true"),
                      refuses("list_as_bool", Type::boolean, EncodableList{true}),
                      stores("fraction_truncated", Type::integer, -2.9, std::int64_t{-2}),
                      refuses("nan_as_int", Type::integer, kNaN),
                      refuses("infinity_as_int", Type::integer, kInfinity),
                      refuses("1e300_as_int", Type::integer, 1e300),
                      refuses("2_pow_63_as_int", Type::integer, 9223372036854775808.0),
                      stores("int_as_double", Type::real, 5, 5.0),
                      stores("bool_as_double", Type::real, true, 1.0),
                      stores("1e300_as_double", Type::real, 1e300, 1e300),
                      refuses("nan_as_double", Type::real, kNaN),
                      refuses("minus_infinity_as_double", Type::real, -kInfinity),
                      refuses("map_as_double", Type::real, EncodableMap{})),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusalRow {
  const char* name;
  // Left empty to test a write made before any key was declared.
  QStringList declared;  // empty: no snapshot yet
  std::vector<OrvaneSettingsWrite> writes;
  QString message;
};

void PrintTo(const RefusalRow& row, std::ostream* out) {
  *out << row.name;
}

class Refusals : public ::testing::TestWithParam<RefusalRow> {};

// Some rows put a valid write ahead of the bad one, so a batch has to be checked to its end before
// its first value is stored.
TEST_P(Refusals, StoreNothingOfTheBatch) {
  const RefusalRow& row = GetParam();
  MemoryNativePreferences defaults;
  OrvaneSettingsAdapter adapter(defaults);
  if (!row.declared.isEmpty())
    adapter.snapshot(row.declared);
  std::vector<QStringList> changes;
  QObject::connect(&adapter, &SettingsService::externalChange,
                   [&changes](const QStringList& keys) { changes.push_back(keys); });
  try {
    adapter.write(row.writes);
    FAIL() << "accepted";
  } catch (const OrvaneSettingsError& error) {
    EXPECT_EQ(error.message(), row.message);
  }
  // Looks at each key of the batch, including those whose own write was valid.
  for (const OrvaneSettingsWrite& write : row.writes)
    EXPECT_FALSE(defaults.value(write.key).has_value()) << write.key.toStdString();
  // A refused batch must not look like an outside change either.
  EXPECT_TRUE(changes.empty());
}

// In "second_write_undeclared" the write of "a" is fine and "b" is not declared, so "a" must stay
// absent too. "second_write_mismatched" does the same with a valid bool followed by NaN as a
// double. The "native_owned_key" row has neither type nor value, which asks for a removal:
// removals obey the whitelist as well.
INSTANTIATE_TEST_SUITE_P(
    Rows, Refusals,
    ::testing::Values(RefusalRow{"before_any_snapshot",
                                 {},
                                 {{"a", Type::string, "x"}},
                                 "no snapshot whitelist has been declared yet (key a)"},
                      RefusalRow{"second_write_undeclared",
                                 {"a"},
                                 {{"a", Type::string, "x"}, {"b", Type::string, "y"}},
                                 "key is not in the snapshot whitelist: b"},
                      RefusalRow{"native_owned_key",
                                 {"a"},
                                 {{"lumeth.overlay.origin.v1", std::nullopt, std::nullopt}},
                                 "key is not in the snapshot whitelist: lumeth.overlay.origin.v1"},
                      RefusalRow{"second_write_mismatched",
                                 {"a", "b"},
                                 {{"a", Type::boolean, true}, {"b", Type::real, kNaN}},
                                 "value does not match type double for key b"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SettingsAdapter, SnapshotAnswersStringsAndNumbersAndLeavesOtherKindsOut) {
  MemoryNativePreferences defaults;
  defaults.setValue("s", "x");
  defaults.setValue("b", true);
  defaults.setValue("i", 7);
  defaults.setValue("d", 2.0);
  defaults.setValue("l", EncodableList{1});
  OrvaneSettingsAdapter adapter(defaults);
  // The whole map is compared, so the list under "l" and the absent "missing" must have no entry
  // at all, not even a null one.
  EXPECT_EQ(adapter.snapshot({"l", "s", "b", "i", "d", "missing"}),
            (EncodableMap{{"s", "x"}, {"b", true}, {"i", 7}, {"d", 2.0}}));
}

TEST(SettingsAdapter, ReportsChangedDeclaredKeysInAscendingOrder) {
  MemoryNativePreferences defaults;
  defaults.setValue("l", EncodableList{1});
  OrvaneSettingsAdapter adapter(defaults);
  // Declared out of order on purpose: the first notice must come as "l", "zeta", although "zeta"
  // is named first here.
  adapter.snapshot({"zeta", "alpha", "l", "m"});
  std::vector<QStringList> changes;
  QObject::connect(&adapter, &SettingsService::externalChange,
                   [&changes](const QStringList& keys) { changes.push_back(keys); });

  defaults.simulateOutsideEdit("zeta", EncodableValue("z"));
  defaults.simulateOutsideEdit("undeclared", EncodableValue(1));
  // The list was left out of the snapshot, so the next notice reports it.
  defaults.simulateOutsideEdit("alpha", EncodableValue(true));
  // Three edits give two notices, since the undeclared key causes none. The second notice names
  // "alpha" alone: what has been reported once is not reported again. "m" never changes and so
  // never appears.
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes.at(0), QStringList({"l", "zeta"}));
  EXPECT_EQ(changes.at(1), QStringList({"alpha"}));
}

TEST(SettingsAdapter, OwnWritesAndRemovalsOfAbsentKeysReportNothing) {
  MemoryNativePreferences defaults;
  OrvaneSettingsAdapter adapter(defaults);
  adapter.snapshot({"a", "b"});
  std::vector<QStringList> changes;
  QObject::connect(&adapter, &SettingsService::externalChange,
                   [&changes](const QStringList& keys) { changes.push_back(keys); });
  // The memory store posts its notice during the write, before the shadow follows: the key is
  // reported once, as the native store may do.
  adapter.write({{"a", Type::integer, 3}});
  // Taken as the baseline instead of expecting zero, because the write may have been reported
  // once. From here on, removing "b", which was never stored, must add nothing.
  const std::size_t afterWrite = changes.size();
  adapter.write({{"b", std::nullopt, std::nullopt}});
  EXPECT_EQ(changes.size(), afterWrite);
  EXPECT_EQ(defaults.value("a"), EncodableValue(3));
}

TEST(SettingsAdapter, ANarrowerSnapshotDropsKeysFromTheWhitelist) {
  MemoryNativePreferences defaults;
  OrvaneSettingsAdapter adapter(defaults);
  adapter.snapshot({"a", "b"});
  // The second snapshot replaces the declared keys and does not add to them, so "b" loses both its
  // right to be written and its notices.
  adapter.snapshot({"a"});
  std::vector<QStringList> changes;
  QObject::connect(&adapter, &SettingsService::externalChange,
                   [&changes](const QStringList& keys) { changes.push_back(keys); });
  EXPECT_THROW(adapter.write({{"b", Type::string, "x"}}), OrvaneSettingsError);
  // Edited in the store itself, past the adapter, to show that the dropped key is no longer
  // watched.
  defaults.simulateOutsideEdit("b", EncodableValue("y"));
  EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace orvane::platform
