// The two argument converters on their own: what every kind of value turns into.
#include "ui/kit/l10n/message_arguments.h"

#include "tests/ui/kit/l10n/qstring_printer.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

// Runs the integer text parser, the number converter and the text converter directly, without the
// message table. Each test walks a local array of cases and streams the case's text or label after
// the expectation, so a failure names its row. The two converters get a one-entry argument map and
// read it back under the same name. After the array they are also called without that entry, since
// an absent argument has to give 0 or an empty string.
constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

TEST(MessageArgumentsTest, IntegerTexts) {
  const struct {
    const char* text;
    // std::nullopt means the text is refused as a whole. "12abc" does not yield 12, and
    // 9223372036854775808, one above kMax, is not clamped.
    std::optional<qint64> expected;
  } cases[] = {
      {"42", 42},
      {"  42\t", 42},
      {"+7", 7},
      {"-7", -7},
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0xFFFFFFFFFFFFFFFF", -1},  // all 64 bits, read as two's complement
      {"9223372036854775807", kMax},
      {"-9223372036854775808", kMin},
      {"9223372036854775808", std::nullopt},
      {"18446744073709551616", std::nullopt},
      {"0x10000000000000000", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"0x", std::nullopt},
      {"1.5", std::nullopt},
      {"1 2", std::nullopt},
      {"three", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(parseIntegerText(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(MessageArgumentsTest, NumberConverter) {
  // Neither of these has an integer to round to, so both give 0, while a finite real beyond the
  // 64-bit range such as 1e300 is clamped to the nearer limit.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    LocalizedArg value;
    // Reals round half away from zero: 2.5 gives 3 and -2.5 gives -3, while -0.4 gives 0.
    qint64 expected;
  } cases[] = {
      {"integer", qint64(-12), -12},
      {"text", QStringLiteral(" 12 "), 12},
      {"bad text", QStringLiteral("x"), 0},
      {"real 2.5", 2.5, 3},
      {"real -2.5", -2.5, -3},
      {"real 1.4", 1.4, 1},
      {"real -0.4", -0.4, 0},
      {"not a number", nan, 0},
      {"infinity", inf, 0},
      {"huge real", 1e300, kMax},
      {"huge negative real", -1e300, kMin},
      {"nested message", NestedMessage(LocalizedMessage::keyed("navHome")), 0},
  };
  for (const auto& c : cases) {
    const LocalizedArgs args{{"n", c.value}};
    EXPECT_EQ(numberArgument(args, u"n"), c.expected) << c.what;
  }
  EXPECT_EQ(numberArgument({}, u"n"), 0);
  EXPECT_EQ(numberArgument({{"other", qint64(5)}}, u"n"), 0);
}

TEST(MessageArgumentsTest, TextConverter) {
  // Puts the key in angle brackets, so <k> shows that the keyed message went through this
  // function, and lit without brackets shows that the literal one did not.
  const LocalizedLookup lookup = [](const QString& key, const LocalizedArgs&) {
    return QStringLiteral("<") + key + QStringLiteral(">");
  };
  const struct {
    const char* what;
    LocalizedArg value;
    QString expected;
  } cases[] = {
      {"text unchanged", QStringLiteral(" a b "), QStringLiteral(" a b ")},
      {"empty text", QString(), QString()},
      {"integer", qint64(-12), QStringLiteral("-12")},
      {"real", 1.5, QStringLiteral("1.5")},
      {"keyed message", NestedMessage(LocalizedMessage::keyed("k")), QStringLiteral("<k>")},
      {"literal message", NestedMessage(LocalizedMessage::literal(QStringLiteral("lit"))),
       QStringLiteral("lit")},
  };
  for (const auto& c : cases) {
    const LocalizedArgs args{{"s", c.value}};
    EXPECT_EQ(textArgument(args, u"s", lookup), c.expected) << c.what;
  }
  EXPECT_EQ(textArgument({}, u"s", lookup), QString());
  // Without a look-up a nested keyed message shows its key.
  EXPECT_EQ(textArgument({{"s", NestedMessage(LocalizedMessage::keyed("k"))}}, u"s"),
            QStringLiteral("k"));
}

}  // namespace
}  // namespace orvane
