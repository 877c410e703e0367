/*
 * Converts named message arguments to text or to a 64-bit integer, whatever type the caller
 * stored. Both converters find the entry by name and then try the possible types in turn, falling
 * back to an empty text or 0 when there is no entry. Number texts go through a strict parser that
 * rejects the whole text at the first bad character.
 */
#include "ui/kit/l10n/message_arguments.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace orvane {
namespace {

// The pointer refers into args, so it is valid only while args lives and is not changed.
const LocalizedArg* findArgument(const LocalizedArgs& args, QStringView name) {
  // fromRawData: a QString key without copying the name.
  const auto it = args.constFind(QString::fromRawData(name.data(), name.size()));
  return it == args.cend() ? nullptr : &it.value();
}

int digitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int value = -1;
  if (u >= u'0' && u <= u'9')
    value = u - u'0';
  else if (u >= u'a' && u <= u'f')
    value = u - u'a' + 10;
  else if (u >= u'A' && u <= u'F')
    value = u - u'A' + 10;
  // Rejects letters in base 10 ('a' is 10, not below 10) and passes on the -1 of characters that
  // are no digit at all.
  return value < base ? value : -1;
}

// Gives 3 for 2.5 and -3 for -2.5. The range is checked before the cast because converting a
// double that does not fit is undefined behaviour.
qint64 roundHalfAwayFromZero(double value) {
  if (!std::isfinite(value))
    return 0;
  const double rounded = std::round(value);
  // 2^63 is exactly representable; anything at or beyond it does not fit.
  constexpr double kLimit = 9223372036854775808.0;
  if (rounded >= kLimit)
    return std::numeric_limits<qint64>::max();
  // Strictly less: -2^63 itself fits in qint64 and may be cast.
  if (rounded < -kLimit)
    return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(rounded);
}

}  // namespace

std::optional<qint64> parseIntegerText(QStringView text) {
  text = text.trimmed();
  bool negative = false;
  if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
    negative = text.front() == u'-';
    text = text.mid(1);
  }
  int base = 10;
  // Needs at least one character after the prefix; a bare "0x" stays decimal and fails at the 'x'.
  if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
    base = 16;
    text = text.mid(2);
  }
  if (text.isEmpty())
    return std::nullopt;
  quint64 magnitude = 0;
  constexpr quint64 kMax = std::numeric_limits<quint64>::max();
  for (const QChar c : text) {
    const int digit = digitValue(c, base);
    if (digit < 0)
      return std::nullopt;
    // Tests before multiplying, as unsigned arithmetic would wrap silently. With base 10 and
    // magnitude 1844674407370955161, digit 5 still fits (2^64 - 1) and digit 6 is refused.
    if (magnitude > (kMax - quint64(digit)) / quint64(base))
      return std::nullopt;  // beyond 64 bits
    magnitude = magnitude * quint64(base) + quint64(digit);
  }
  // "0xFFFFFFFFFFFFFFFF" therefore gives -1, and so does "-0x1".
  if (base == 16) {
    // A hexadecimal literal may use all 64 bits; it is read as their two's complement.
    const quint64 bits = negative ? (~magnitude + 1) : magnitude;
    return static_cast<qint64>(bits);
  }
  constexpr quint64 kMaxPositive = quint64(std::numeric_limits<qint64>::max());
  if (negative) {
    if (magnitude > kMaxPositive + 1)
      return std::nullopt;
    // The magnitude 2^63 has no positive qint64 counterpart, so the minimum is returned directly
    // instead of being negated.
    return magnitude == kMaxPositive + 1 ? std::numeric_limits<qint64>::min()
                                         : -static_cast<qint64>(magnitude);
  }
  if (magnitude > kMaxPositive)
    return std::nullopt;
  return static_cast<qint64>(magnitude);
}

QString textArgument(const LocalizedArgs& args, QStringView name,
                     const LocalizedLookup& nestedLookup) {
  const LocalizedArg* value = findArgument(args, name);
  if (!value)
    return {};
  if (const auto* text = std::get_if<QString>(value))
    return *text;
  if (const auto* integer = std::get_if<qint64>(value))
    return QString::number(*integer);
  if (const auto* real = std::get_if<double>(value))
    return QString::number(*real, 'g', QLocale::FloatingPointShortest);
  // std::get throws if the value holds anything but a NestedMessage, so a type added to
  // LocalizedArg needs its own branch above.
  return std::get<NestedMessage>(*value).message().resolve(nestedLookup);
}

qint64 numberArgument(const LocalizedArgs& args, QStringView name) {
  const LocalizedArg* value = findArgument(args, name);
  if (!value)
    return 0;
  if (const auto* integer = std::get_if<qint64>(value))
    return *integer;
  if (const auto* real = std::get_if<double>(value))
    return roundHalfAwayFromZero(*real);
  if (const auto* text = std::get_if<QString>(value))
    return parseIntegerText(*text).value_or(0);
  return 0;
}

}  // namespace orvane
