/*
 * Reads typed values out of one call's argument map. The keyed readers look their key up through
 * value(), which folds null into absent, then test the kinds they accept with getIf; another kind
 * gives their empty result. Text becomes a boolean or a number in the static parsers, which take a
 * string as a whole or refuse it. The two number parsers accept ASCII only, so digits of other
 * scripts are refused.
 */
#include "platform/src/channel/orvane_args.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>

#include "core/src/util/checked_integer.h"

namespace orvane::platform {

namespace {

bool isAscii(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() > 0x7f)
      return false;
  }
  return true;
}

// strtod in the C locale: the decimal point is always ".".
locale_t cLocale() {
  // Made once, on the first call, and kept for the life of the process. Handing it to strtod_l for
  // each call leaves the process locale untouched, so a decimal comma set there has no effect.
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
  return locale;
}

// Text is held to a stricter rule than a number: the double 12.7 is truncated to 12, but the
// string "12.7" is absent, because parseInteger refuses the point.
std::optional<qint64> integerOf(const engine::EncodableValue& value) {
  if (const auto* flag = value.getIf<bool>())
    return *flag ? 1 : 0;
  if (const auto* number = value.getIf<std::int64_t>())
    return *number;
  if (const auto* real = value.getIf<double>())
    return truncatedToInt64(*real);
  if (const auto* text = value.getIf<QString>())
    return OrvaneArgs::parseInteger(*text);
  return std::nullopt;
}

}  // namespace

OrvaneArgs OrvaneArgs::fromArguments(const engine::EncodableValue& arguments) {
  if (const auto* map = arguments.getIf<engine::EncodableMap>())
    return OrvaneArgs(*map);
  return OrvaneArgs();
}

// The pointer refers into map_, so it must not be used after this object is gone.
const engine::EncodableValue* OrvaneArgs::value(const QString& key) const {
  const engine::EncodableValue* found = map_.find(key);
  return found == nullptr || found->isNull() ? nullptr : found;
}

std::optional<QString> OrvaneArgs::string(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  if (found == nullptr)
    return std::nullopt;
  if (const auto* text = found->getIf<QString>())
    return *text;
  return std::nullopt;
}

std::optional<QString> OrvaneArgs::requiredString(const QString& key) const {
  std::optional<QString> text = string(key);
  // Trimming serves the test only: " a " comes back with its spaces.
  if (!text || text->trimmed().isEmpty())
    return std::nullopt;
  return text;
}

std::optional<bool> OrvaneArgs::boolValue(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  if (found == nullptr)
    return std::nullopt;
  if (const auto* flag = found->getIf<bool>())
    return *flag;
  if (const auto* number = found->getIf<std::int64_t>())
    return *number != 0;
  // NaN compares unequal to zero, so it reads as true.
  if (const auto* real = found->getIf<double>())
    return *real != 0;
  if (const auto* text = found->getIf<QString>())
    return parseBool(*text);
  return std::nullopt;
}

std::optional<qint64> OrvaneArgs::intValue(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  return found == nullptr ? std::nullopt : integerOf(*found);
}

std::optional<double> OrvaneArgs::doubleValue(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  if (found == nullptr)
    return std::nullopt;
  if (const auto* flag = found->getIf<bool>())
    return *flag ? 1.0 : 0.0;
  // Integers beyond 2^53 in magnitude may be rounded to the nearest double.
  if (const auto* number = found->getIf<std::int64_t>())
    return static_cast<double>(*number);
  if (const auto* real = found->getIf<double>())
    return *real;
  if (const auto* text = found->getIf<QString>())
    return parseDouble(*text);
  return std::nullopt;
}

QStringList OrvaneArgs::stringList(const QString& key) const {
  QStringList strings;
  const engine::EncodableValue* found = value(key);
  if (const auto* list = found == nullptr ? nullptr : found->getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& item : *list) {
      if (const auto* text = item.getIf<QString>())
        strings << *text;
    }
  }
  return strings;
}

std::optional<QStringList> OrvaneArgs::stringListStrict(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  if (found == nullptr)
    return QStringList();
  const auto* list = found->getIf<engine::EncodableList>();
  if (list == nullptr)
    return std::nullopt;
  QStringList strings;
  strings.reserve(static_cast<qsizetype>(list->size()));
  for (const engine::EncodableValue& item : *list) {
    const auto* text = item.getIf<QString>();
    // One item of another kind refuses the whole list: ["a", 1] gives absent here, while
    // stringList gives just "a".
    if (text == nullptr)
      return std::nullopt;
    strings << *text;
  }
  return strings;
}

QList<engine::EncodableMap> OrvaneArgs::mapList(const QString& key) const {
  QList<engine::EncodableMap> maps;
  const engine::EncodableValue* found = value(key);
  if (const auto* list = found == nullptr ? nullptr : found->getIf<engine::EncodableList>()) {
    for (const engine::EncodableValue& item : *list) {
      if (const auto* map = item.getIf<engine::EncodableMap>())
        maps << *map;
    }
  }
  return maps;
}

std::optional<QMap<QString, QString>> OrvaneArgs::stringMap(const QString& key) const {
  const engine::EncodableValue* found = value(key);
  const auto* map = found == nullptr ? nullptr : found->getIf<engine::EncodableMap>();
  // A missing key is absent here, unlike in stringListStrict, which gives an empty list for it.
  if (map == nullptr)
    return std::nullopt;
  // QMap sorts by name, so the order of the argument map is not kept.
  QMap<QString, QString> strings;
  for (const auto& [name, item] : *map) {
    const auto* text = item.getIf<QString>();
    if (text == nullptr)
      return std::nullopt;
    strings.insert(name, *text);
  }
  return strings;
}

std::optional<bool> OrvaneArgs::parseBool(const std::optional<QString>& text) {
  if (!text)
    return std::nullopt;
  qsizetype begin = 0;
  qsizetype end = text->size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (begin < end && blank(text->at(begin)))
    ++begin;
  // Both loops stop where begin and end meet, so a string of blanks alone leaves an empty word,
  // which matches nothing and gives absent. " Yes\t" is cut to "yes" and is true; "yes\n" keeps
  // its line break and is absent.
  while (end > begin && blank(text->at(end - 1)))
    --end;
  const QString word = text->mid(begin, end - begin).toLower();
  if (word == u"1" || word == u"true" || word == u"yes" || word == u"y")
    return true;
  if (word == u"0" || word == u"false" || word == u"no" || word == u"n")
    return false;
  return std::nullopt;
}

std::optional<qint64> OrvaneArgs::parseInteger(const QString& text) {
  if (text.isEmpty() || !isAscii(text))
    return std::nullopt;
  // The text is known to be ASCII by now, so each character becomes exactly one byte and none is
  // replaced.
  const QByteArray bytes = text.toLatin1();
  const char* begin = bytes.constData();
  const char* end = begin + bytes.size();
  // One optional sign; from_chars takes "-" but not "+".
  if (*begin == '+')
    ++begin;
  // A "-" counts as the sign only when no "+" was skipped: in "+-5" digits stays on the "-", and
  // the digit loop refuses it. In "-5" digits points at the 5 while begin stays on the "-", so
  // that from_chars still reads the sign.
  const char* digits = begin != end && *begin == '-' && bytes.front() != '+' ? begin + 1 : begin;
  // A sign with nothing after it ends here, for "+" as well as "-".
  if (digits == end)
    return std::nullopt;
  for (const char* c = digits; c != end; ++c) {
    if (*c < '0' || *c > '9')
      return std::nullopt;
  }
  std::int64_t value = 0;
  const auto [stop, error] = std::from_chars(begin, end, value);
  // The digits are already checked, so what can still fail is the range: 9223372036854775807 and
  // -9223372036854775808 are read, 9223372036854775808 is absent.
  if (error != std::errc() || stop != end)
    return std::nullopt;
  return value;
}

std::optional<double> OrvaneArgs::parseDouble(const QString& text) {
  // A literal holds no blank anywhere, so rejecting every white space character also rejects
  // the leading blanks that strtod would skip.
  if (text.isEmpty() || !isAscii(text))
    return std::nullopt;
  for (const QChar c : text) {
    if (c.isSpace())
      return std::nullopt;
  }
  const QByteArray bytes = text.toLatin1();
  char* stop = nullptr;
  const double value = strtod_l(bytes.constData(), &stop, cLocale());
  // strtod_l stops at the first character it cannot use. For "1.5x" that is the x, short of the
  // end, so the string is refused rather than read as 1.5; a null character inside the text is
  // caught the same way. Range errors are not looked at: "1e999" gives infinity.
  if (stop != bytes.constData() + bytes.size())
    return std::nullopt;
  return value;
}

}  // namespace orvane::platform
