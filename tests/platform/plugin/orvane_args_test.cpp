/*
 * Checks how loosely typed channel arguments are read into C++ values, and how exceptions become
 * channel errors. Each table row holds an input and the expected optional; argsWith wraps the
 * input in a map under kKey, and the parameterised test calls one reader on it. An empty optional
 * means the reader found nothing usable, so refusals are compared as ordinary results. The later
 * tests cover strings, lists, maps and arguments that are no map, then the details and wrapping of
 * OrvaneChannelError.
 */
#include "platform/src/channel/orvane_args.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <system_error>

#include "core/src/util/file_io_exception.h"
#include "platform/src/channel/orvane_channel_error.h"
#include "tests/support/qt_printers.h"

namespace orvane::platform {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
const QString kKey = QStringLiteral("k");

// The reader's argument map: the key with the value, or without the key when there is none.
OrvaneArgs argsWith(const std::optional<EncodableValue>& value) {
  // An unrelated key is present in each map, so the "absent" rows look up a missing key in a map
  // that is not empty.
  EncodableMap map{{QStringLiteral("other"), 1}};
  // An empty optional leaves the key out, while an optional holding EncodableValue() inserts the
  // key with null. The "absent" and "null" rows depend on that difference.
  if (value)
    map.insert(kKey, *value);
  return OrvaneArgs(map);
}

template <typename T>
struct ReadCase {
  // Becomes part of the GoogleTest test name, so it must be unique within its table and hold only
  // letters, digits and underscores.
  const char* name;
  std::optional<EncodableValue> value;  // none: the key is absent
  // None means the reader must refuse the value.
  std::optional<T> expected;
};

template <typename T>
std::string caseName(const ::testing::TestParamInfo<ReadCase<T>>& info) {
  return info.param.name;
}

// Test names show the case, not its bytes.
template <typename T>
void PrintTo(const ReadCase<T>& row, std::ostream* out) {
  *out << row.name;
}

class IntReader : public ::testing::TestWithParam<ReadCase<qint64>> {};

TEST_P(IntReader, ReadsWholeNumbersAndRefusesWhatHasNone) {
  // Compares optionals directly: two empty ones are equal, and an empty one never equals a value,
  // so a refusal cannot pass for a zero.
  EXPECT_EQ(argsWith(GetParam().value).intValue(kKey), GetParam().expected);
}

// Fractions are cut towards zero, so -2.9 gives -2, but the text "4.2" is refused. Text must be a
// plain ASCII integer with at most one sign and no blanks. The double 9223372036854775808.0 is
// 2^63, one more than the largest qint64; that largest value itself rounds to 2^63 as a double, so
// a "not greater than max" check in doubles would let it through. -2^63 is exactly representable
// and is the lowest valid result.
INSTANTIATE_TEST_SUITE_P(
    Values, IntReader,
    ::testing::Values(
        ReadCase<qint64>{"integer", 42, 42}, ReadCase<qint64>{"fraction_truncated", 2.9, 2},
        ReadCase<qint64>{"negative_fraction_truncated", -2.9, -2},
        ReadCase<qint64>{"true_is_one", true, 1}, ReadCase<qint64>{"false_is_zero", false, 0},
        ReadCase<qint64>{"decimal_text", "42", 42}, ReadCase<qint64>{"signed_text", "+42", 42},
        ReadCase<qint64>{"negative_text", "-42", -42},
        ReadCase<qint64>{"lowest_text", "-9223372036854775808", std::numeric_limits<qint64>::min()},
        ReadCase<qint64>{"text_too_large", "9223372036854775808", std::nullopt},
        ReadCase<qint64>{"text_with_leading_blank", " 42", std::nullopt},
        ReadCase<qint64>{"fraction_text", "4.2", std::nullopt},
        ReadCase<qint64>{"lone_plus", "+", std::nullopt},
        ReadCase<qint64>{"two_signs", "+-5", std::nullopt},
        ReadCase<qint64>{"empty_text", "", std::nullopt},
        ReadCase<qint64>{"arabic_indic_digits", "٤٢", std::nullopt},
        ReadCase<qint64>{"nan", kNaN, std::nullopt},
        ReadCase<qint64>{"infinity", kInfinity, std::nullopt},
        ReadCase<qint64>{"negative_infinity", -kInfinity, std::nullopt},
        ReadCase<qint64>{"far_above_range", 1e300, std::nullopt},
        ReadCase<qint64>{"just_above_range", 9223372036854775808.0, std::nullopt},
        ReadCase<qint64>{"lowest_double", -9223372036854775808.0,
                         std::numeric_limits<qint64>::min()},
        ReadCase<qint64>{"below_range", -1e19, std::nullopt},
        ReadCase<qint64>{"null", EncodableValue(), std::nullopt},
        ReadCase<qint64>{"absent", std::nullopt, std::nullopt},
        ReadCase<qint64>{"list", EncodableList{1}, std::nullopt}),
    caseName<qint64>);

class DoubleReader : public ::testing::TestWithParam<ReadCase<double>> {};

TEST_P(DoubleReader, ReadsNumbersAndWholeLiterals) {
  // Keeps the result in a named optional because presence and value are compared separately: NaN
  // is unequal to itself, so comparing the optionals whole would fail on the "nan_word" row.
  const std::optional<double> read = argsWith(GetParam().value).doubleValue(kKey);
  const std::optional<double>& expected = GetParam().expected;
  // Must stop the test on a mismatch, since the lines below dereference expected whenever read has
  // a value.
  ASSERT_EQ(read.has_value(), expected.has_value());
  if (read && std::isnan(*expected)) {
    EXPECT_TRUE(std::isnan(*read));
  } else if (read) {
    EXPECT_EQ(*read, *expected);
  }
}

// Text is read as a floating-point literal that must fill the whole string. "0x1p3" is 1 times 2
// to the power 3, so 8, and "1e400" is beyond the largest double and becomes infinity instead of a
// refusal. The words "inf" and "nan" are accepted too, so a caller that needs a finite number has
// to check for that itself. A comma is no decimal point, and a blank on either side refuses the
// text.
INSTANTIATE_TEST_SUITE_P(Values, DoubleReader,
                         ::testing::Values(ReadCase<double>{"double", 0.25, 0.25},
                                           ReadCase<double>{"integer", 7, 7.0},
                                           ReadCase<double>{"bool", true, 1.0},
                                           ReadCase<double>{"exponent_text", "1e3", 1000.0},
                                           ReadCase<double>{"signed_text", "+2.5", 2.5},
                                           ReadCase<double>{"hexadecimal_text", "0x1p3", 8.0},
                                           ReadCase<double>{"infinity_word", "inf", kInfinity},
                                           ReadCase<double>{"nan_word", "nan", kNaN},
                                           ReadCase<double>{"overflowing_text", "1e400", kInfinity},
                                           ReadCase<double>{"leading_blank", " 1", std::nullopt},
                                           ReadCase<double>{"trailing_blank", "1 ", std::nullopt},
                                           ReadCase<double>{"decimal_comma", "1,5", std::nullopt},
                                           ReadCase<double>{"letters", "abc", std::nullopt},
                                           ReadCase<double>{"empty_text", "", std::nullopt},
                                           ReadCase<double>{"null", EncodableValue(), std::nullopt},
                                           ReadCase<double>{"map", EncodableMap{}, std::nullopt}),
                         caseName<double>);

class BoolReader : public ::testing::TestWithParam<ReadCase<bool>> {};

TEST_P(BoolReader, ReadsBoolsNumbersAndBoolWords) {
  EXPECT_EQ(argsWith(GetParam().value).boolValue(kKey), GetParam().expected);
}

// Numbers and text follow different rules: the number 2 is true because it is not zero, but the
// text "2" is no bool word and gives none. NaN also counts as not zero, hence true.
INSTANTIATE_TEST_SUITE_P(Values, BoolReader,
                         ::testing::Values(ReadCase<bool>{"true", true, true},
                                           ReadCase<bool>{"two_is_true", 2, true},
                                           ReadCase<bool>{"zero_is_false", 0, false},
                                           ReadCase<bool>{"half_is_true", 0.5, true},
                                           ReadCase<bool>{"nan_is_true", kNaN, true},
                                           ReadCase<bool>{"digit_two_text", "2", std::nullopt},
                                           ReadCase<bool>{"yes_word", " YES", true},
                                           ReadCase<bool>{"null", EncodableValue(), std::nullopt},
                                           ReadCase<bool>{"list", EncodableList{}, std::nullopt}),
                         caseName<bool>);

struct ParseBoolCase {
  const char* name;
  // None stands for a missing text, which parseBool takes directly and answers with none.
  std::optional<QString> text;
  std::optional<bool> expected;
};

// Test names show the row, not its bytes.
void PrintTo(const ParseBoolCase& row, std::ostream* out) {
  *out << row.name;
}

class ParseBool : public ::testing::TestWithParam<ParseBoolCase> {};

TEST_P(ParseBool, TrimsBlanksButNotLineBreaks) {
  EXPECT_EQ(OrvaneArgs::parseBool(GetParam().text), GetParam().expected);
}

// Spaces and tabs around a word are dropped and case is ignored, so " YES" is true and "No" is
// false. A line break is not trimmed, which makes "yes\n" unreadable, and "on" is not among the
// accepted words.
INSTANTIATE_TEST_SUITE_P(
    Words, ParseBool,
    ::testing::Values(ParseBoolCase{"absent", std::nullopt, std::nullopt},
                      ParseBoolCase{"one", "1", true}, ParseBoolCase{"y", "y", true},
                      ParseBoolCase{"upper_yes_after_space", " YES", true},
                      ParseBoolCase{"true_between_tabs", "\ttrue\t", true},
                      ParseBoolCase{"no", "No", false}, ParseBoolCase{"zero", "0", false},
                      ParseBoolCase{"yes_then_line_break", "yes\n", std::nullopt},
                      ParseBoolCase{"digit_two", "2", std::nullopt},
                      ParseBoolCase{"empty", "", std::nullopt},
                      ParseBoolCase{"on", "on", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OrvaneArgsTest, StringReadersKeepTheTextUntrimmed) {
  // One table drives three readers, so the different treatment of the same input stands side by
  // side in a row.
  const std::vector<std::tuple<const char*, std::optional<EncodableValue>, std::optional<QString>,
                               std::optional<QString>>>
      cases = {
          // name, value, string, requiredString
          {"text", "a", "a", "a"},
          {"spaces_kept", " a ", " a ", " a "},
          {"blank_with_line_break", " \n ", " \n ", std::nullopt},
          {"empty", "", "", std::nullopt},
          {"number_is_not_text", 4, std::nullopt, std::nullopt},
          {"null", EncodableValue(), std::nullopt, std::nullopt},
          {"absent", std::nullopt, std::nullopt, std::nullopt},
      };
  for (const auto& [name, value, string, required] : cases) {
    // Adds the row name to failure messages, because the rows share one test and would otherwise
    // be hard to tell apart.
    SCOPED_TRACE(name);
    const OrvaneArgs args = argsWith(value);
    EXPECT_EQ(args.string(kKey), string);
    // Refuses text made only of blanks, and here a line break counts as blank: " \n " is refused.
    // Text that passes comes back with its spaces, as " a " shows.
    EXPECT_EQ(args.requiredString(kKey), required);
    // A key holding null counts as not there, the same as a missing key. An empty text still
    // counts as present.
    EXPECT_EQ(args.has(kKey), value && !value->isNull());
  }
}

TEST(OrvaneArgsTest, ListAndMapReaders) {
  const EncodableValue mixed = EncodableList{"a", 1, EncodableMap{{"x", 1}}, "b"};
  const OrvaneArgs args = argsWith(mixed);
  // The lenient reader skips elements of other types and keeps the order of the rest, while the
  // strict one below gives up the whole list for a single element that is not text.
  EXPECT_EQ(args.stringList(kKey), (QStringList{"a", "b"}));
  EXPECT_EQ(args.stringListStrict(kKey), std::nullopt);
  EXPECT_EQ(args.mapList(kKey), (QList<EncodableMap>{EncodableMap{{"x", 1}}}));

  EXPECT_EQ(argsWith(EncodableList{"a", "b"}).stringListStrict(kKey), (QStringList{"a", "b"}));
  // A missing key and a null are both an empty list even for the strict reader; only a value of
  // the wrong kind is refused.
  EXPECT_EQ(argsWith(std::nullopt).stringListStrict(kKey), QStringList());
  EXPECT_EQ(argsWith(EncodableValue()).stringListStrict(kKey), QStringList());
  EXPECT_EQ(argsWith("a").stringListStrict(kKey), std::nullopt);
  // The same lone text that the strict reader refuses is an empty list here, so a caller cannot
  // tell it from a missing key.
  EXPECT_EQ(argsWith("a").stringList(kKey), QStringList());
  // A single map is not taken as a list of one.
  EXPECT_TRUE(argsWith(EncodableMap{}).mapList(kKey).isEmpty());

  const QMap<QString, QString> strings{{"a", "1"}, {"b", "2"}};
  EXPECT_EQ(argsWith(EncodableMap{{"a", "1"}, {"b", "2"}}).stringMap(kKey), strings);
  // One value that is not text refuses the whole map; the number 2 is neither converted to "2" nor
  // dropped.
  EXPECT_EQ(argsWith(EncodableMap{{"a", "1"}, {"b", 2}}).stringMap(kKey), std::nullopt);
  EXPECT_EQ(argsWith(EncodableList{}).stringMap(kKey), std::nullopt);
}

TEST(OrvaneArgsTest, ArgumentsThatAreNoMapReadAsAnEmptyMap) {
  // The list case holds a map with the very key read below, which shows that a map inside a list
  // is not unwrapped. Each element is spelled as EncodableValue because the loop needs one common
  // type to deduce the braced list.
  for (const EncodableValue& arguments :
       {EncodableValue(), EncodableValue(EncodableList{EncodableMap{{"url", "x"}}}),
        EncodableValue("url"), EncodableValue(3)}) {
    const OrvaneArgs args = OrvaneArgs::fromArguments(arguments);
    EXPECT_TRUE(args.map().isEmpty());
    EXPECT_EQ(args.requiredString("url"), std::nullopt);
    EXPECT_EQ(args.stringListStrict("keys"), QStringList());
  }
}

TEST(OrvaneChannelErrorTest, DetailsCarryOnlyAPlatformCode) {
  // Without a platform code the details are an empty map, not null.
  EXPECT_EQ(OrvaneChannelError("io_failed", "x").details(), EncodableMap{});
  EXPECT_EQ(OrvaneChannelError("io_failed", "x", 13).details(),
            (EncodableMap{{"platformCode", 13}}));
}

TEST(OrvaneChannelErrorTest, WrapKeepsChannelErrorsAndTakesSystemErrorNumbers) {
  // Takes the error by value with its own type, since make_exception_ptr stores the static type; a
  // parameter of a base class would slice off the code or error number that wrap looks for.
  const auto wrapped = [](auto error) {
    return OrvaneChannelError::wrap(std::make_exception_ptr(error), "io_failed");
  };
  // The error keeps its own code: "io_failed" is only the fallback for exceptions that bring none.
  EXPECT_EQ(wrapped(OrvaneChannelError("invalid_argument", "not a URL: x")),
            OrvaneChannelError("invalid_argument", "not a URL: x"));
  // Checks code and number only, because the message of a system_error includes the system's own
  // wording for ENOENT.
  const OrvaneChannelError system =
      wrapped(std::system_error(ENOENT, std::generic_category(), "open"));
  EXPECT_EQ(system.code(), "io_failed");
  EXPECT_EQ(system.platformCode(), ENOENT);
  EXPECT_EQ(wrapped(FileIoException("write /x: denied", EACCES)),
            OrvaneChannelError("io_failed", "write /x: denied", EACCES));
  // A file error made without a number must equal a channel error without a platform code, so no
  // placeholder number may show up in the result.
  EXPECT_EQ(wrapped(FileIoException("write /x: failed")),
            OrvaneChannelError("io_failed", "write /x: failed"));
  EXPECT_EQ(wrapped(std::runtime_error("boom")), OrvaneChannelError("io_failed", "boom"));
}

}  // namespace
}  // namespace orvane::platform
